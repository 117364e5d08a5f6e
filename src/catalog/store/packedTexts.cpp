/*
 * Out-of-line members of PackedTexts. Text i is the bytes from starts[i] to starts[i+1], so each
 * growing step undoes the bytes when growing the offsets throws, keeping size() and the offsets in
 * step.
 */
#include "catalog/store/packedTexts.h"

QString PackedTexts::text(quint32 i) const
{
    const std::string_view text = utf8(i);
    return QString::fromUtf8(text.data(), int(text.size()));
}

void PackedTexts::append(std::string_view text)
{
    const size_t before = bytes.size();
    bytes.insert(bytes.end(), text.begin(), text.end());
    try {
        starts.push_back(bytes.size());
    } catch (...) {
        bytes.resize(before);
        throw;
    }
}

void PackedTexts::append(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    append(std::string_view(utf8.constData(), size_t(utf8.size())));
}

PackedTexts::Run PackedTexts::appendRun(quint32 count, quint64 byteCount)
{
    const size_t bytesBefore = bytes.size();
    const size_t startsBefore = starts.size();
    bytes.resize(bytesBefore + size_t(byteCount));
    try {
        starts.resize(startsBefore + count);
    } catch (...) {
        bytes.resize(bytesBefore);
        throw;
    }
    // place is the byte count before the run: with 10 bytes stored, a 6-byte run gets place 10,
    // and writeRunText(run, 0, 0, "ab") sets ends[0] to 12.
    return {bytes.data() + bytesBefore, starts.data() + startsBefore, bytesBefore};
}

void PackedTexts::reserve(quint32 count, quint64 byteCount)
{
    starts.reserve(starts.size() + count);
    bytes.reserve(bytes.size() + size_t(byteCount));
}

void PackedTexts::truncate(quint32 count)
{
    if (count >= size())
        return;
    // starts[count] is where text count-1 ends, so truncate(1) on 3 texts keeps the bytes up to
    // starts[1] and two offsets.
    bytes.resize(starts[count]);
    starts.resize(size_t(count) + 1);
}

void PackedTexts::clear()
{
    // Swapping with an empty vector gives the memory back, which resize() would keep.
    decltype(bytes)().swap(bytes);
    starts.assign(1, 0);
}
