/*
 * Packs record names and texts into blocks inside large chunks and reads them back through 64-bit
 * references. allocate() puts each block at the end of the last chunk, opening a new chunk when it
 * does not fit; adding a chunk moves no stored bytes. A block is an optional 4-byte name length,
 * the name, then, when texts follow, a byte of present bits and each present text as a 4-byte
 * length and its bytes. A change writes a new block and counts the old one as waste, which
 * compactIfWasteful() copies away.
 */
#include "catalog/store/textStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Equals chunkMask: chunk numbers are stored plus one in 15 bits, so 0x7FFF chunks is the most a
// reference can name.
constexpr quint64 mostChunks = 0x7FFF;

constexpr quint64 usualChunkSize = quint64(16) << 20;
constexpr quint64 largestChunkSize = 0xFFFFFFFFu;

// Lengths sit at any byte offset in a block, so they are copied rather than read through a quint32
// pointer.
quint32 readLength(const char *at)
{
    quint32 length;
    std::memcpy(&length, at, sizeof length);
    return length;
}

char *writeLength(char *at, quint32 length)
{
    std::memcpy(at, &length, sizeof length);
    return at + sizeof length;
}

char *writeBytes(char *at, std::string_view bytes)
{
    if (!bytes.empty())
        std::memcpy(at, bytes.data(), bytes.size());
    return at + bytes.size();
}

// Texts longer than a length field can say are cut; none comes near.
std::string_view fitted(std::string_view bytes)
{
    return bytes.substr(0, std::min<size_t>(bytes.size(), 0x7FFFFFFFu));
}

} // namespace

TextStore::TextStore(const TextStore &other)
    : writtenBytes(other.writtenBytes)
    , wastedBytes(other.wastedBytes)
    , layout(other.layout)
{
    // Only the used bytes are copied into a chunk of the same size; the spare chunk is not carried
    // over.
    chunks.reserve(other.chunks.size());
    for (const Chunk &chunk : other.chunks) {
        Chunk copy;
        copy.size = chunk.size;
        copy.used = chunk.used;
        copy.bytes.reset(new char[chunk.size]);
        std::memcpy(copy.bytes.get(), chunk.bytes.get(), chunk.used);
        chunks.push_back(std::move(copy));
    }
}

TextStore &TextStore::operator=(const TextStore &other)
{
    TextStore copy(other);
    *this = std::move(copy);
    return *this;
}

QString TextStore::name(const FileRecord &record) const
{
    const std::string_view bytes = nameUtf8(record);
    return QString::fromUtf8(bytes.data(), int(bytes.size()));
}

QString TextStore::extension(const FileRecord &record) const
{
    const std::string_view name = nameUtf8(record);
    // The last dot decides: "a.tar.gz" gives "gz", ".profile" gives "profile".
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return QString();
    return QString::fromUtf8(name.data() + dot + 1, int(name.size() - dot - 1));
}

const char *TextStore::tailStart(quint64 reference) const
{
    if (!(reference & tailBit))
        return nullptr;
    const char *start = blockStart(reference);
    quint64 length = reference >> lengthShift;
    // A name of 0xFFFF bytes or more has longName here and its true length in the 4 bytes before
    // it.
    if (length == longName) {
        length = readLength(start);
        start += sizeof(quint32);
    }
    return start + length;
}

std::string_view TextStore::textUtf8(const FileRecord &record, RecordText kind) const
{
    const char *at = tailStart(record.texts);
    if (!at)
        return {};
    // Bits 0 to 2 stand for comment, category and extra information, in RecordText's order, and
    // their texts follow in that order; with present 0b101, asking for the extra information skips
    // past the comment.
    const unsigned present = uchar(*at++);
    for (int i = 0; i < 3; ++i) {
        if (!(present & (1u << i)))
            continue;
        const quint32 length = readLength(at);
        at += sizeof length;
        if (i == int(kind))
            return {at, length};
        at += length;
    }
    return {};
}

QString TextStore::text(const FileRecord &record, RecordText kind) const
{
    const std::string_view bytes = textUtf8(record, kind);
    return QString::fromUtf8(bytes.data(), int(bytes.size()));
}

quint64 TextStore::blockSize(quint64 reference) const
{
    if (reference == 0)
        return 0;
    // The size runs from the block's first byte, so a long name's length field counts: a 5-byte
    // name with a 2-byte comment gives 5 + 1 + 4 + 2 = 12.
    const std::string_view name = nameAt(reference);
    const char *start = blockStart(reference);
    const char *end = name.data() + name.size();
    if (const char *at = tailStart(reference)) {
        const unsigned present = uchar(*at++);
        for (int i = 0; i < 3; ++i) {
            if (present & (1u << i))
                at += sizeof(quint32) + readLength(at);
        }
        end = at;
    }
    return quint64(end - start);
}

char *TextStore::allocate(quint64 bytes, quint64 &reference)
{
    // A block never spans chunks: when it does not fit, the last chunk's remaining room stays
    // unused.
    if (chunks.empty() || chunks.back().size - chunks.back().used < bytes) {
        if (chunks.size() >= mostChunks || bytes > largestChunkSize)
            throw std::bad_alloc();
        // A 100-byte block opens a 16 MiB chunk; a 20 MiB block gets a chunk of exactly 20 MiB.
        const quint32 size = quint32(std::min(std::max(bytes, usualChunkSize), largestChunkSize));
        Chunk chunk;
        // The spare is taken only at the exact size, so a reused chunk ends where a fresh one
        // would.
        if (spare.bytes && spare.size == size) {
            chunk = std::exchange(spare, Chunk());
        } else {
            chunk.size = size;
            // Left unset: the pages are touched only as blocks fill them.
            chunk.bytes.reset(new char[chunk.size]);
        }
        chunks.push_back(std::move(chunk));
    }
    Chunk &chunk = chunks.back();
    // chunks.size() is already the chunk's number plus one; only the place bits are set here,
    // writeBlockAt() adding the tail bit and length.
    reference = (quint64(chunks.size()) << chunkShift) | chunk.used;
    ++layout;
    char *at = chunk.bytes.get() + chunk.used;
    chunk.used += quint32(bytes);
    writtenBytes += bytes;
    return at;
}

quint64 TextStore::blockBytes(size_t nameLength, const std::string_view *texts, unsigned present)
{
    nameLength = std::min<size_t>(nameLength, 0x7FFFFFFFu);
    // A 70000-byte name alone needs 70004 bytes: its length takes a 4-byte prefix.
    quint64 bytes = nameLength + (nameLength >= longName ? sizeof(quint32) : 0);
    if (present & 7u) {
        bytes += 1;
        for (int i = 0; i < 3; ++i) {
            if (present & (1u << i))
                bytes += sizeof(quint32) + fitted(texts[i]).size();
        }
    }
    return bytes;
}

quint64 TextStore::writeBlockAt(char *at, quint64 place, std::string_view name, const std::string_view *texts,
                                unsigned present)
{
    name = fitted(name);
    present &= 7u;
    // Nothing is written and the reference is 0, as writeBlock() asks for no room in this case.
    if (name.empty() && present == 0)
        return 0;
    // At exactly 0xFFFF bytes the 16-bit field would equal the marker, so that length too takes
    // the prefix.
    const bool isLong = name.size() >= longName;
    quint64 reference = place;
    if (isLong)
        at = writeLength(at, quint32(name.size()));
    at = writeBytes(at, name);
    if (present) {
        reference |= tailBit;
        *at++ = char(present);
        for (int i = 0; i < 3; ++i) {
            if (!(present & (1u << i)))
                continue;
            const std::string_view text = fitted(texts[i]);
            at = writeBytes(writeLength(at, quint32(text.size())), text);
        }
    }
    return reference | (quint64(isLong ? longName : name.size()) << lengthShift);
}

quint64 TextStore::writeBlock(std::string_view name, const std::string_view *texts, unsigned present)
{
    if (name.empty() && (present & 7u) == 0)
        return 0;
    quint64 place = 0;
    char *at = allocate(blockBytes(name.size(), texts, present), place);
    return writeBlockAt(at, place, name, texts, present);
}

void TextStore::setAllUtf8(FileRecord &record, std::string_view name, const std::string_view *texts, unsigned present)
{
    record.texts = writeBlock(name, texts, present);
}

void TextStore::replaceTexts(FileRecord &record, std::string_view name, RecordText kind, const QByteArray *text)
{
    std::string_view texts[3];
    unsigned present = 0;
    // The views point into the old block; a new chunk only adds a unique_ptr to the vector, so
    // those bytes stay put while writeBlock() runs.
    if (const char *at = tailStart(record.texts))
        present = uchar(*at);
    for (int i = 0; i < 3; ++i) {
        if (present & (1u << i))
            texts[i] = textUtf8(record, RecordText(i));
    }
    // A null text changes only the name; the other texts are copied unchanged.
    if (text) {
        const int i = int(kind);
        texts[i] = std::string_view(text->constData(), size_t(text->size()));
        present |= 1u << i;
    }
    // The old block stays readable until the new one is complete: the views point into it.
    const quint64 replaced = record.texts;
    record.texts = writeBlock(name, texts, present);
    wastedBytes += blockSize(replaced);
}

void TextStore::setName(FileRecord &record, const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    const std::string_view view(bytes.constData(), size_t(bytes.size()));
    // A block without texts is the name alone: no need to read the old one.
    if (!(record.texts & tailBit)) {
        const quint64 replaced = record.texts;
        record.texts = writeBlock(view, nullptr, 0);
        wastedBytes += blockSize(replaced);
        return;
    }
    // With a null text the kind is not used; the texts are kept and only the name changes.
    replaceTexts(record, view, RecordText::comment, nullptr);
}

void TextStore::setText(FileRecord &record, RecordText kind, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    replaceTexts(record, nameUtf8(record), kind, &bytes);
}

void TextStore::reserve(quint64 bytes)
{
    if (!chunks.empty() && chunks.back().size - chunks.back().used >= bytes)
        return;
    quint64 reference = 0;
    allocate(std::min(bytes, largestChunkSize), reference);
    // Only the room was wanted: the chunk starts empty.
    chunks.back().used = 0;
    // Undoes allocate()'s counting, so usedBytes() counts only written blocks.
    writtenBytes -= std::min(bytes, largestChunkSize);
}

void TextStore::compactIfWasteful(FileRecord *records, quint32 count)
{
    // Compacts only when waste exceeds half of what was written: with 100 MB written, 60 MB wasted
    // compacts, 50 MB does not.
    if (wastedBytes <= writtenBytes / 2)
        return;
    const quint64 live = writtenBytes - std::min(wastedBytes, writtenBytes);
    TextStore compacted;
    std::vector<quint64> moved;
    try {
        // resize() fills with zeros, so records with no block keep reference 0.
        moved.resize(count);
        if (live > 0)
            compacted.reserve(live);
        for (quint32 i = 0; i < count; ++i) {
            const quint64 reference = records[i].texts;
            const quint64 size = blockSize(reference);
            // blockSize() is 0 only for reference 0: any other block holds a name or at least the
            // present byte.
            if (size == 0)
                continue;
            std::memcpy(compacted.allocate(size, moved[i]), blockStart(reference), size);
            // The same block at a new place: only the offset and the chunk change.
            moved[i] |= reference & ~placeBits;
        }
    } catch (const std::bad_alloc &) {
        // Records change only after every copy succeeded, so returning here keeps the store as it
        // was.
        return;
    }
    for (quint32 i = 0; i < count; ++i)
        records[i].texts = moved[i];
    chunks.swap(compacted.chunks);
    writtenBytes = compacted.writtenBytes;
    wastedBytes = 0;
    ++layout;
}

void TextStore::clear()
{
    spare = Chunk();
    reset();
}

void TextStore::reset()
{
    // Only a chunk of the usual size is kept: a block read past a reused chunk
    // reaches the end of its memory where it would in a fresh one.
    for (Chunk &chunk : chunks) {
        // Only the first chunk of the usual size is kept, and only its used part is zeroed.
        if (!spare.bytes && chunk.size == usualChunkSize) {
            std::memset(chunk.bytes.get(), 0, chunk.used);
            chunk.used = 0;
            spare = std::move(chunk);
        }
    }
    // The list itself goes too, so a stale reference finds no chunk, as in a fresh store.
    std::vector<Chunk>().swap(chunks);
    writtenBytes = 0;
    wastedBytes = 0;
    ++layout;
}

namespace {

// Where the run of ASCII without a zero byte that starts at `at` ends; eight
// bytes at a time.
const uchar *plainAsciiEnd(const uchar *at, const uchar *end)
{
    // A stop of the word loop only hands over to the byte loop below, which finds the exact end.
    constexpr quint64 ones = 0x0101010101010101u;
    constexpr quint64 highBits = 0x8080808080808080u;
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        // A high bit set, or a zero byte (which borrows into its high bit).
        if ((word | ((word - ones) & ~word)) & highBits)
            break;
    }
    while (at < end && *at != 0 && *at < 0x80)
        ++at;
    return at;
}

// The bytes of the well-formed sequence at `at`, or 0: no overlong form, no
// surrogate, nothing beyond U+10FFFF, not cut by `end`. Qt's decoder replaces
// every other sequence.
int sequenceLength(const uchar *at, const uchar *end)
{
    const uchar lead = *at;
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 needs a second byte of A0 or more against overlong forms; ED stops at 9F, leaving out
        // the surrogates.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs 90 or more against overlong forms; F4 stops at 8F so nothing passes U+10FFFF;
        // leads above F4 fall to the last case.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - at < length || at[1] < low || at[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

const uchar *bytesStart(std::string_view bytes)
{
    return reinterpret_cast<const uchar *>(bytes.data());
}

} // namespace

bool keepsCanonicalUtf8(std::string_view bytes)
{
    // Qt's decoder drops a byte order mark at the start.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return false;
    const uchar *at = bytesStart(bytes);
    const uchar *end = at + bytes.size();
    // A zero byte ends the ASCII run and fits no lead range, so it makes the bytes non-canonical.
    while ((at = plainAsciiEnd(at, end)) != end) {
        const int length = sequenceLength(at, end);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string_view canonicalUtf8(std::string_view bytes, QByteArray &scratch)
{
    if (keepsCanonicalUtf8(bytes))
        return bytes;
    // fromRawData wraps the bytes without copying them; the round trip through QString applies
    // Qt's replacements.
    scratch = QString::fromUtf8(QByteArray::fromRawData(bytes.data(), int(bytes.size()))).toUtf8();
    return {scratch.constData(), size_t(scratch.size())};
}
