#pragma once

#include "catalog/store/fileRecord.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// The names and the rarely set texts of the file records, as UTF-8 packed one
// after another in large chunks: no record costs a heap block of its own.
// A record's `texts` field says where its block lies: the name, then, when
// the record has any, its comment, category and extra information. Changing a
// text writes a new block; compact() gives the space of old blocks back.
// Readers may run on many threads at once; changes run on one.
//
// Setters throw std::bad_alloc when a chunk cannot be had.
class TextStore
{
public:
    TextStore() = default;
    TextStore(const TextStore &other);
    TextStore &operator=(const TextStore &other);
    TextStore(TextStore &&) noexcept = default;
    TextStore &operator=(TextStore &&) noexcept = default;

    std::string_view nameUtf8(const FileRecord &record) const { return nameAt(record.texts); }
    QString name(const FileRecord &record) const;
    // The name after its last dot; empty when it has no dot.
    QString extension(const FileRecord &record) const;
    std::string_view textUtf8(const FileRecord &record, RecordText kind) const;
    QString text(const FileRecord &record, RecordText kind) const;

    void setName(FileRecord &record, const QString &name);
    void setText(FileRecord &record, RecordText kind, const QString &text);
    // Bytes in the form setName() stores (see canonicalUtf8()); `texts` holds
    // a comment, category and extra information, each present when its bit
    // (1 << kind) is set in `present`.
    void setAllUtf8(FileRecord &record, std::string_view name, const std::string_view *texts, unsigned present);

    // The record goes away: its block becomes room to give back.
    void release(const FileRecord &record) { wastedBytes += blockSize(record.texts); }
    // For filling many blocks at once, on many threads: room for `bytes` of
    // blocks that the caller writes one after another with writeBlockAt(),
    // and the place of its first byte.
    char *appendRun(quint64 bytes, quint64 &place) { return allocate(bytes, place); }
    // The bytes a block of a name and texts (as setAllUtf8() takes them) needs.
    static quint64 blockBytes(size_t nameLength, const std::string_view *texts, unsigned present);
    // Writes the block at `at`, whose place (a reference's position bits) is
    // `place`: the run's place plus the block's offset in it. Its reference.
    static quint64 writeBlockAt(char *at, quint64 place, std::string_view name, const std::string_view *texts,
                                unsigned present);
    // Makes room for at least `bytes` more in one chunk.
    void reserve(quint64 bytes);
    // Keeps only the blocks of records [0, count), in record order, when
    // replaced and released blocks take more room than the rest; a failure to
    // get the memory keeps everything as it is.
    void compactIfWasteful(FileRecord *records, quint32 count);
    void clear();
    // Forgets every block as clear() does but keeps the memory of a chunk of
    // the usual size for the blocks that follow, with none of the old bytes
    // left in it: for a store emptied and filled again many times a second.
    void reset();
    // Bytes written into chunks, replaced blocks included; for measuring.
    quint64 usedBytes() const { return writtenBytes; }

    // Changes whenever a block may have been written at a new place or blocks
    // were moved: the order of the blocks seen at one stamp holds while it lasts.
    quint64 layoutStamp() const { return layout; }
    // A block's place, its chunk and offset as one number that grows along
    // the chunks: blocks written one after another have growing places.
    static quint64 placeOf(quint64 reference) { return reference & placeBits; }
    // Where a block's name lies, as places; empty for no block.
    struct Places
    {
        quint64 start;
        quint64 end;
    };
    Places namePlaces(quint64 reference) const
    {
        const std::string_view name = nameAt(reference);
        const quint64 start = placeOf(reference) + (reference ? quint64(name.data() - blockStart(reference)) : 0);
        return {start, start + name.size()};
    }
    // Calls stretch(begin, end, place) for the bytes from the block of
    // `first` to the end of the block of `last`, one call per chunk in order,
    // `place` being that of `begin`. Both are references to blocks, `last`'s
    // not before `first`'s.
    template <typename Stretch>
    void forEachStretch(quint64 first, quint64 last, Stretch stretch) const
    {
        const quint64 firstChunk = (first >> chunkShift) & chunkMask;
        const quint64 lastChunk = (last >> chunkShift) & chunkMask;
        const quint64 lastEnd = quint32(last) + blockSize(last);
        for (quint64 chunk = firstChunk; chunk <= lastChunk; ++chunk) {
            const Chunk &bytes = chunks[chunk - 1];
            const quint64 from = chunk == firstChunk ? quint32(first) : 0;
            const quint64 to = chunk == lastChunk ? lastEnd : bytes.used;
            stretch(bytes.bytes.get() + from, bytes.bytes.get() + to, (chunk << chunkShift) | from);
        }
    }

private:
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        quint32 size = 0;
        quint32 used = 0;
    };

    // A reference: bits 0-31 the offset in its chunk, bits 32-46 the chunk's
    // number plus one (0: no block), bit 47 set when texts follow the name,
    // bits 48-63 the name's length, or longName when a 32-bit length precedes it.
    static constexpr int chunkShift = 32;
    static constexpr quint64 chunkMask = 0x7FFF;
    static constexpr quint64 tailBit = quint64(1) << 47;
    static constexpr int lengthShift = 48;
    static constexpr quint64 longName = 0xFFFF;
    static constexpr quint64 placeBits = (chunkMask << chunkShift) | 0xFFFFFFFFu;

    const char *blockStart(quint64 reference) const
    {
        const quint64 chunk = (reference >> chunkShift) & chunkMask;
        return chunks[chunk - 1].bytes.get() + quint32(reference);
    }
    std::string_view nameAt(quint64 reference) const
    {
        if (reference == 0)
            return {};
        const char *start = blockStart(reference);
        const quint64 length = reference >> lengthShift;
        if (length != longName)
            return {start, size_t(length)};
        quint32 longLength;
        std::memcpy(&longLength, start, sizeof longLength);
        return {start + sizeof longLength, longLength};
    }
    // Where the texts after the name begin, or null when the block has none.
    const char *tailStart(quint64 reference) const;
    quint64 blockSize(quint64 reference) const;
    quint64 writeBlock(std::string_view name, const std::string_view *texts, unsigned present);
    char *allocate(quint64 bytes, quint64 &reference);
    void replaceTexts(FileRecord &record, std::string_view name, RecordText kind, const QByteArray *text);

    std::vector<Chunk> chunks;
    Chunk spare; // kept by reset(), not in use
    quint64 writtenBytes = 0;
    quint64 wastedBytes = 0;
    quint64 layout = 0;
};

// `bytes` in the form the program keeps text in (what a QString made from the
// UTF-8 bytes gives back: invalid sequences replaced, cut at a zero byte, a
// leading byte order mark dropped);
// uses `scratch` only when the bytes change.
std::string_view canonicalUtf8(std::string_view bytes, QByteArray &scratch);
// Whether canonicalUtf8() keeps the bytes as they are: well-formed UTF-8
// without a zero byte and not starting with a byte order mark (Qt drops one
// there; it keeps non-characters). Never true for bytes Qt would change.
bool keepsCanonicalUtf8(std::string_view bytes);
