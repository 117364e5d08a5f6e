#include "catalog/queries/nameScan.h"

#include "catalog/queries/queryProgram.h"
#include "catalog/queries/wildcardPattern.h"
#include "catalog/store/blockOrder.h"
#include "catalog/store/catalogStore.h"
#include "catalog/threads/threadBudget.h"

#include <QChar>

#include <array>
#include <new>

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

// Per ASCII byte, the first UTF-8 bytes of the characters beyond ASCII whose
// case folding is that byte (the Kelvin sign's is k).
const std::array<std::bitset<256>, 128> &foldingLeads()
{
    static const std::array<std::bitset<256>, 128> leads = [] {
        std::array<std::bitset<256>, 128> found{};
        for (char32_t code = 0x80; code <= QChar::LastValidCodePoint; ++code) {
            if (QChar::isSurrogate(code))
                continue;
            const char32_t folded = QChar::toCaseFolded(code);
            if (folded < 0x80)
                found[folded].set(leadByte(code));
        }
        return found;
    }();
    return leads;
}

// The bytes beyond ASCII at which a name may start to hold the run once
// folded: the first bytes of characters folding to one of its bytes or, when
// diacritics are folded too, every such byte (decomposing gives ASCII letters).
std::bitset<256> stopBytes(const QByteArray &run, bool foldsDiacritics)
{
    std::bitset<256> stops;
    if (foldsDiacritics) {
        for (int byte = 0x80; byte < 0x100; ++byte)
            stops.set(size_t(byte));
        return stops;
    }
    for (const char byte : run)
        stops |= foldingLeads()[uchar(byte)];
    return stops;
}

// The last record in [from, end) whose block starts at or before `place`;
// `from`'s block does. Records without a block go with the one before them.
// Places grow with record numbers, so a gallop then a halving finds it.
quint32 ownerOf(const FileRecord *records, quint32 from, quint32 end, quint64 place)
{
    const auto startsBy = [records, place](quint32 i) {
        while (records[i].texts == 0)
            --i;
        return TextStore::placeOf(records[i].texts) <= place;
    };
    quint32 low = from;
    quint32 high = end;
    for (quint32 step = 1; step < end - low; step *= 2) {
        if (!startsBy(low + step)) {
            high = low + step;
            break;
        }
        low += step;
    }
    while (high - low > 1) {
        const quint32 middle = low + (high - low) / 2;
        (startsBy(middle) ? low : high) = middle;
    }
    while (records[low].texts == 0)
        --low;
    return low;
}


} // namespace

std::optional<NameScan> NameScan::forQuery(Catalogue &store, const QueryProgram &program, AsciiRunScan::Kernel kernel)
{
    const int code = requiredNameCode(program);
    if (code == 0)
        return std::nullopt;
    const WildcardPattern pattern(program.fileNamePattern);
    const QByteArray run = longestAsciiPiece(pattern.requiredRun());
    if (!pattern.isValid() || run.isEmpty() || !blocksInRecordOrder(store))
        return std::nullopt;
    return NameScan(store, AsciiRunScan(run, stopBytes(run, code == FoldedFileNameCode), kernel));
}

quint32 NameScan::keptInRange(RecordRange range, QueryMatcher &matcher, quint32 *kept) const
{
    const FileRecord *records = store.fileRecords.data();
    quint32 first = range.first;
    while (first < range.end && records[first].texts == 0)
        ++first;
    if (first == range.end)
        return 0;
    quint32 last = range.end - 1;
    while (records[last].texts == 0)
        --last;
    quint32 count = 0;
    quint32 owner = first;
    const quint64 runLength = quint64(finder.runLength());
    store.texts.forEachStretch(records[first].texts, records[last].texts,
                               [&](const char *begin, const char *end, quint64 place) {
        for (const char *at = finder.next(begin, end); at != end;) {
            const quint64 hit = place + quint64(at - begin);
            owner = ownerOf(records, owner, last + 1, hit);
            const TextStore::Places name = store.texts.namePlaces(records[owner].texts);
            // A stop byte stands for itself; the run must lie whole in the name,
            // not in the texts after it nor across two blocks.
            const quint64 hitEnd = hit + (uchar(*at) >= 0x80 ? 1 : runLength);
            if (hit < name.start || hitEnd > name.end) {
                at = finder.next(at + 1, end);
                continue;
            }
            if (matcher.matches(owner))
                kept[count++] = owner;
            at = finder.next(begin + (name.end - place), end);
        }
    });
    return count;
}

bool blocksInRecordOrder(Catalogue &store)
{
    if (const std::optional<bool> known = store.knownBlockOrder())
        return *known;
    const quint32 count = store.fileRecordCount;
    constexpr size_t recordsPerSlice = 1u << 16;
    std::vector<BlockOrder> slices;
    try {
        slices.resize(sliceCount(count, recordsPerSlice));
    } catch (const std::bad_alloc &) {
        return false;
    }
    const FileRecord *records = store.fileRecords.data();
    runInSlices(count, recordsPerSlice, [&](size_t slice, size_t begin, size_t end) {
        BlockOrder &order = slices[slice];
        for (size_t i = begin; i < end && order.ordered; ++i)
            order.add(TextStore::placeOf(records[i].texts));
    });
    BlockOrder whole;
    for (const BlockOrder &slice : slices)
        whole.append(slice);
    store.noteBlockOrder(whole.ordered);
    return whole.ordered;
}
