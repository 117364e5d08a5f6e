/*
 * Reads the tag texts of an MP3: the ID3v2 tag frame by frame up to where the audio begins, and
 * the ID3v1 tag in the file's last 128 bytes, which fills only fields still empty. readId3v2 picks
 * out the frames it knows and hands each to readId3Text, which decodes the encoding byte, an
 * optional language and description, and the text, then leaves the stream at the frame's end.
 * Genre texts, whether plain numbers or in the parenthesised form, are turned into names through
 * the genre list.
 */
#include "readers/sound/id3Tags.h"

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/coreText.h"
#include "readers/extractionFields.h"
#include "readers/sound/id3Genres.h"

#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {

constexpr int headerSize = 10;
constexpr int frameHeadSize = 10;
// The most bytes of a frame read as text; the rest of a longer frame is skipped.
constexpr qint64 maxTextBytes = 2048;
constexpr int id3v1Size = 128;
constexpr char extendedHeaderFlag = 0x40;
constexpr char unsynchronisedFlag = char(0x80);

enum Encoding { Latin1 = 0, Utf16 = 1, Utf16BigEndian = 2, Utf8 = 3 };

// Each byte gives its low seven bits, most significant first: bytes 00 00 02 01 give 2·128 + 1 =
// 257.
quint32 syncsafe(const uchar *bytes)
{
    return quint32(bytes[0] & 0x7F) << 21 | quint32(bytes[1] & 0x7F) << 14 | quint32(bytes[2] & 0x7F) << 7
        | quint32(bytes[3] & 0x7F);
}

// UTF-16 up to a zero unit; a byte order mark says the byte order, big-endian without one.
QString utf16Text(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    int at = 0;
    bool bigEndian = true;
    // Only a mark at the very start is looked for; a mark later in the text becomes a character.
    if (bytes.size() >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        bigEndian = data[0] == 0xFE;
        at = 2;
    }
    QString text;
    for (; at + 1 < bytes.size(); at += 2) {
        const ushort unit = bigEndian ? ushort(data[at] << 8 | data[at + 1]) : ushort(data[at + 1] << 8 | data[at]);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

QString decoded(const QByteArray &bytes, int encoding)
{
    switch (encoding) {
    case Utf16:
    case Utf16BigEndian:
        return utf16Text(bytes);
    case Utf8:
        // Latin-1 and UTF-8 texts stop at the first zero byte, or take every byte when there is
        // none.
        return QString::fromUtf8(bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')));
    default:
        return QString::fromLatin1(bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')));
    }
}

// A comment's description up to its terminator, within `limit` bytes; the
// terminator is taken too.
QByteArray readDescription(InputStream &in, int encoding, qint64 limit)
{
    const int unit = encoding == Utf16 || encoding == Utf16BigEndian ? 2 : 1;
    QByteArray description;
    char bytes[2];
    // A description that reaches the limit, or the end of the stream, without a terminator comes
    // back without one.
    while (description.size() + unit <= limit && in.readBytes(bytes, unit)) {
        // For UTF-16 only a zero pair ends it; reading two bytes at a time keeps the units
        // aligned.
        if (bytes[0] == 0 && (unit == 1 || bytes[1] == 0))
            return description + QByteArray(unit, '\0');
        description.append(bytes, unit);
    }
    return description;
}

// The size field of a frame: ID3v2.3 writes it plain, 2.4 syncsafe, though some
// taggers write 2.4 sizes plain: there the plain reading is taken unless the
// syncsafe one lands on a frame id. Looking there costs a read, which a 2.3
// tag with a large picture is spared.
qint64 frameSize(InputStream &in, const uchar *sizeBytes, int version, qint64 audioStart)
{
    const quint32 plain = qFromBigEndian<quint32>(sizeBytes);
    const quint32 safe = syncsafe(sizeBytes);
    // A 2.3 tag, equal readings, or any byte with its top bit set, which a syncsafe size cannot
    // have, take the plain size.
    if (version == 3 || plain == safe || std::any_of(sizeBytes, sizeBytes + 4, [](uchar byte) { return byte > 127; }))
        return plain;
    // The stream stands just after the size bytes, and the two flag bytes still follow, so the
    // data starts two bytes on.
    const qint64 dataStart = in.position() + 2;
    // A plain size that reaches past the audio cannot be right, so the syncsafe one is taken
    // without looking.
    if (dataStart + qint64(plain) > audioStart)
        return safe;
    char id[4];
    const qint64 back = in.position();
    const bool looked = seekWithin(in, dataStart + safe) && in.readBytes(id, 4);
    // A frame id is three capital letters followed by a capital or a digit, as in TIT2.
    const bool isFrameId = looked && std::all_of(id, id + 3, [](char c) { return c >= 'A' && c <= 'Z'; })
        && ((id[3] >= 'A' && id[3] <= 'Z') || (id[3] >= '0' && id[3] <= '9'));
    // The stream goes back to the flag bytes whether or not the look succeeded; if it cannot, -1
    // tells the caller to give up.
    if (!in.seek(back))
        return -1;
    return isFrameId ? safe : plain;
}

// The extended header's size, read past unsynchronisation.
std::optional<quint32> extendedHeaderSize(InputStream &in, bool unsynchronised)
{
    uchar bytes[4];
    int previous = -1;
    for (uchar &byte : bytes) {
        int c = in.getByte();
        // Unsynchronisation put a zero after every 0xFF.
        if (unsynchronised && previous == 0xFF && c == 0)
            c = in.getByte();
        if (c < 0)
            return std::nullopt;
        byte = uchar(c);
        previous = c;
    }
    return qFromBigEndian<quint32>(bytes);
}

} // namespace

bool Mp3Tags::complete() const
{
    return !title.isEmpty() && !artist.isEmpty() && !album.isEmpty() && !year.isEmpty() && !comment.isEmpty()
        && !genre.isEmpty();
}

QString readId3Text(InputStream &in, qint64 frameSize, bool withDescription, bool &error)
{
    const qint64 start = in.position();
    error = false;
    const int encoding = in.getByte();
    QString text;
    if (encoding < 0 || encoding > Utf8) {
        error = true;
        return text;
    }
    // The encoding byte is counted in the frame size, hence the one taken off.
    qint64 left = std::min(frameSize, maxTextBytes) - 1;
    if (left > 0 && withDescription) {
        char language[3];
        // A frame with a description must hold a three-byte language after the encoding byte;
        // fewer bytes are an error.
        if (left < 3 || !in.readBytes(language, 3)) {
            error = true;
            return text;
        }
        left -= 3;
        const QByteArray description = readDescription(in, encoding, left);
        left -= description.size();
        // A description of nothing but a byte order mark, in a Latin-1 frame: the frame is garbage.
        if (encoding == Latin1
            && (description == QByteArray("\xFF\xFE", 3) || description == QByteArray("\xFE\xFF", 3)))
            return QString();
        text = decoded(description, encoding);
        // The separator goes in only when text follows the description.
        if (!text.isEmpty() && left > 0)
            text += QStringLiteral(": ");
    }
    if (left > 0) {
        QByteArray bytes(int(left), '\0');
        if (!in.readBytes(bytes.data(), left)) {
            error = true;
            return text;
        }
        text += decoded(bytes, encoding);
    }
    // Whatever was read, the stream is left at the frame's end.
    if (!seekWithin(in, start + frameSize))
        error = true;
    return text;
}

bool readId3v2(InputStream &in, qint64 tagStart, Mp3Tags &tags, qint64 &audioStart)
{
    uchar header[headerSize];
    if (!seekWithin(in, tagStart) || !in.readBytes(reinterpret_cast<char *>(header), headerSize))
        return false;
    const int version = header[3];
    const char flags = char(header[5]);
    // The size field is syncsafe and leaves out the ten-byte header, so a field of 257 puts the
    // audio at tagStart + 267.
    audioStart = tagStart + headerSize + syncsafe(header + 6);
    if (flags & extendedHeaderFlag) {
        const std::optional<quint32> size = extendedHeaderSize(in, flags & unsynchronisedFlag);
        if (!size)
            return false;
        // ID3v2.4 counts the size field in, syncsafe; 2.3 does not.
        uchar sizeBytes[4];
        qToBigEndian(*size, sizeBytes);
        // In 2.4 the field is read again as syncsafe, and its own four bytes, already read, are
        // taken off.
        const qint64 rest = version >= 4 ? qint64(syncsafe(sizeBytes)) - 4 : qint64(*size);
        if (!seekWithin(in, in.position() + std::max<qint64>(rest, 0)))
            return false;
    }
    // ID3v2.2 frames have three-letter ids: none of them is read.
    if (version < 3)
        return seekWithin(in, audioStart);
    // The walk goes on while more than four bytes remain before the audio.
    while (in.position() < audioStart - 4) {
        uchar head[frameHeadSize];
        if (!in.readBytes(reinterpret_cast<char *>(head), 8))
            return false;
        const QByteArray id(reinterpret_cast<const char *>(head), 4);
        // Padding, or the end mark some encoders write.
        if (head[0] == 0 || id == "MP3e")
            return seekWithin(in, audioStart);
        const qint64 size = frameSize(in, head + 4, version, audioStart);
        if (size < 0 || !in.readBytes(reinterpret_cast<char *>(head + 8), 2))
            return false;
        if (size == 0)
            continue;
        const qint64 dataStart = in.position();
        bool error = false;
        QString *field = nullptr;
        if (id == "TALB")
            field = &tags.album;
        else if (id == "TIT2")
            field = &tags.title;
        else if (id == "TPE1")
            field = &tags.artist;
        else if (id == "TYER")
            field = &tags.year;
        if (field) {
            *field = readId3Text(in, size, false, error);
        } else if (id == "TDRC" && version >= 4) {
            // ID3v2.4 keeps the year at the head of a timestamp.
            const QString year = readId3Text(in, size, false, error).left(4);
            const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
            if (year.size() == 4 && std::all_of(year.cbegin(), year.cend(), isDigit))
                tags.year = year;
        } else if (id == "COMM") {
            tags.comment = readId3Text(in, size, true, error);
            error = false; // a damaged comment costs only itself
        } else if (id == "TCON") {
            tags.genre = id3GenreText(readId3Text(in, size, false, error));
        } else if (id == "TLEN") {
            // TLEN holds milliseconds, so 215000 becomes 215 seconds; text that is not a number
            // gives 0.
            tags.lengthSeconds = std::max<qint64>(readId3Text(in, size, false, error).trimmed().toLongLong() / 1000, 0);
        }
        // Any error ends the walk with false; tags read so far stay in place.
        if (error || !seekWithin(in, dataStart + size))
            return false;
    }
    return true;
}

void readId3v1(InputStream &in, Mp3Tags &tags)
{
    char tag[id3v1Size];
    // A file shorter than 128 bytes, or whose last 128 bytes do not begin with TAG, leaves the
    // tags unchanged.
    if (in.size() < id3v1Size || !in.seek(in.size() - id3v1Size) || !in.readBytes(tag, id3v1Size)
        || !QByteArray::fromRawData(tag, 3).startsWith("TAG"))
        return;
    const auto take = [&tag](QString &field, int at, int length) {
        if (!field.isEmpty())
            return;
        const QByteArray bytes(tag + at, length);
        // The fields are fixed-width Latin-1, cut at the first zero byte and trimmed.
        field = QString::fromLatin1(bytes.left(bytes.indexOf('\0') < 0 ? length : bytes.indexOf('\0'))).trimmed();
    };
    take(tags.title, 3, 30);
    take(tags.artist, 33, 30);
    take(tags.album, 63, 30);
    take(tags.year, 93, 4);
    take(tags.comment, 97, 30);
    if (tags.genre.isEmpty())
        tags.genre = id3GenreName(uchar(tag[127]));
}

QString id3GenreText(const QString &text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber)
        return number >= 0 && number < id3GenreCount ? id3GenreName(number) : text;
    // "((" stands for a text that begins with "(".
    if (text.startsWith(QLatin1String("((")))
        return text.mid(1);
    if (!text.startsWith(QLatin1Char('(')))
        return text;
    const int close = text.indexOf(QLatin1Char(')'));
    if (close < 0)
        return text;
    // For "(17)Rock" the inside is "17"; a listed number gives its name, and the rest of the text
    // is dropped.
    const QString inside = text.mid(1, close - 1);
    if (inside == QLatin1String("RX"))
        return coreText("Remix");
    if (inside == QLatin1String("CR"))
        return coreText("Cover");
    const int inList = inside.toInt(&isNumber);
    if (isNumber && inList >= 0 && inList < id3GenreCount)
        return id3GenreName(inList);
    // A number outside the list: what follows it, if anything, names the genre.
    const QString refinement = text.mid(close + 1).trimmed();
    // With nothing after the parenthesis the whole text is kept, as for "(200)".
    return refinement.isEmpty() ? text : refinement;
}
