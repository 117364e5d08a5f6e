#include "catalog/queries/namePrefilter.h"

#include "catalog/queries/wildcardPattern.h"

namespace {

// The longest stretch of ASCII in a run of folded UTF-8; empty when none.
QByteArray longestAsciiPiece(const QByteArray &run)
{
    QByteArray longest;
    int start = 0;
    for (int i = 0; i <= run.size(); ++i) {
        if (i < run.size() && uchar(run[i]) < 0x80)
            continue;
        if (i - start > longest.size())
            longest = run.mid(start, i - start);
        start = i + 1;
    }
    return longest;
}

uchar leadByte(char32_t code)
{
    if (code < 0x800)
        return uchar(0xC0 | (code >> 6));
    if (code < 0x10000)
        return uchar(0xE0 | (code >> 12));
    return uchar(0xF0 | (code >> 18));
}

// The bytes beyond ASCII at which a name may start to hold the piece once
// folded: the first bytes of the characters beyond ASCII whose folding is one
// of its bytes (the Kelvin sign's is k), or every such byte.
std::bitset<256> stopBytes(const QByteArray &piece, bool foldsDiacritics)
{
    std::bitset<256> stops;
    if (foldsDiacritics) {
        for (int byte = 0x80; byte < 0x100; ++byte)
            stops.set(size_t(byte));
        return stops;
    }
    for (const auto &[code, folded] : caseVariants()) {
        if (code >= 0x80 && folded < 0x80 && piece.contains(char(folded)))
            stops.set(leadByte(code));
    }
    return stops;
}

} // namespace

std::optional<AsciiRunScan> namePrefilter(const WildcardPattern &pattern, bool foldsDiacritics,
                                          AsciiRunScan::Kernel kernel)
{
    const QByteArray piece = longestAsciiPiece(pattern.requiredRun());
    if (!pattern.isValid() || piece.isEmpty())
        return std::nullopt;
    return AsciiRunScan(piece, stopBytes(piece, foldsDiacritics), kernel);
}
