// AVI movies: the picture size from the main header and the playing time
// from the first stream header after it. Only header chunks may come before
// these two; anything else there means a file we do not understand.

#include "readers/readerKit.h"

#include "readers/media/mediaTexts.h"

namespace {

constexpr int mainHeaderFields = 40;   // width at 32, height at 36
constexpr int streamHeaderFields = 36; // scale at 20, rate at 24, length at 32

struct Picture
{
    qint32 width;
    qint32 height;
};

struct ChunkHead
{
    QByteArray id;
    quint32 size = 0;
};

std::optional<ChunkHead> readHead(InputStream &in)
{
    char bytes[8];
    if (!in.readBytes(bytes, sizeof bytes))
        return std::nullopt;
    ChunkHead head{QByteArray(bytes, 4), le32At(bytes + 4)};
    // A list's data begins with its form type; its chunks follow.
    if (head.id == "RIFF" || head.id == "LIST") {
        char form[4];
        if (!in.readBytes(form, sizeof form))
            return std::nullopt;
        head.id += QByteArray(form, 4);
    }
    return head;
}

// Reads the leading fields of a chunk of `size` bytes and moves past the
// chunk; false when it is too short for them or runs past the end of the file.
bool readChunk(InputStream &in, quint32 size, char *fields, int fieldCount)
{
    const qint64 end = in.position() + size;
    if (size < quint32(fieldCount) || end > in.size() || (fieldCount > 0 && !in.readBytes(fields, fieldCount)))
        return false;
    // Odd chunks are padded to an even size; the file's last may lack its pad byte.
    return in.seek(std::min(end + (size & 1), in.size()));
}

std::optional<QByteArray> describe(InputStream &in)
{
    const std::optional<ChunkHead> riff = readHead(in);
    if (!riff || riff->id != "RIFFAVI ")
        return std::nullopt;
    std::optional<Picture> picture;
    std::optional<quint64> seconds;
    while (!picture || !seconds) {
        const std::optional<ChunkHead> head = readHead(in);
        if (!head)
            return std::nullopt;
        if (head->id.startsWith("LIST"))
            continue;
        if (head->id == "avih") {
            char fields[mainHeaderFields];
            if (!readChunk(in, head->size, fields, mainHeaderFields))
                return std::nullopt;
            picture = Picture{qint32(le32At(fields + 32)), qint32(le32At(fields + 36))};
        } else if (head->id == "strh") {
            char fields[streamHeaderFields];
            if (!readChunk(in, head->size, fields, streamHeaderFields))
                return std::nullopt;
            const quint64 scale = le32At(fields + 20);
            const quint64 rate = std::max<quint64>(le32At(fields + 24), 1);
            // At most (2^32 - 1)^2 + 2^31: no overflow.
            seconds = (le32At(fields + 32) * scale + rate / 2) / rate;
        } else if (head->id == "hdrl") {
            if (!readChunk(in, head->size, nullptr, 0))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return videoText(QByteArray::number(picture->width), QByteArray::number(picture->height), *seconds);
}

} // namespace

ExtractResult aviadd(ExtractionContext &context, const ReaderFile &file)
{
    const std::optional<QByteArray> text = describe(file.in);
    if (!text) {
        context.say(
            dirNameArg(coreText("%1%2 is corrupted or not a recognized AVI movie file."), file.directory, file.name));
        return ExtractResult::Corrupt;
    }
    setRecordExtraInfo(context, *text, context.catalogue.fileRecords[file.record]);
    return ExtractResult::Done;
}
