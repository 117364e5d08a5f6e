/*
 * Lists the members of LHA archives without reading their data. list() finds where the archive
 * starts, then calls readMember() until it returns anything but Step::more. Each header yields a
 * path, an original size and a stamp for record(), and the stream then seeks past the packed data
 * to the next header. Levels 0 and 1 read the name from the base header and read level-1
 * extensions from the stream, while level 2 reads its whole header into memory and walks its
 * extensions there. A level above 2 sets levelUnknown, which picks the log line.
 */
#include "readers/readerKit.h"

#include "catalog/catalogFile/catalogPrimitives.h"

#include <algorithm>

namespace {

constexpr qint64 programSearchSpan = 4000;
constexpr int commonHeaderSize = 22;
// In a level-2 header the first extension's size sits here, two bytes past the 22 common bytes.
constexpr int level2FirstExtension = 24;
constexpr int nameExtension = 0x01;
constexpr int directoryExtension = 0x02;
// An extended header holds at least its type byte and the next one's size.
constexpr int smallestExtension = 3;

// Folders in LHA names are parted by 0xFF (or "\" from DOS writers).
QByteArray withSlashes(QByteArray name)
{
    return name.replace('\xFF', '/').replace('\\', '/');
}

// The name and folder an extended header gives, wherever it stands.
struct PathParts
{
    QByteArray name;
    QByteArray directory;

    // A later extension of the same type replaces an earlier one, and a non-empty directory gets a
    // trailing slash so that path() can join it straight to the name.
    void take(int type, const QByteArray &data)
    {
        if (type == nameExtension) {
            name = data;
        } else if (type == directoryExtension) {
            directory = withSlashes(data);
            if (!directory.isEmpty() && !directory.endsWith('/'))
                directory += '/';
        }
    }
    QByteArray path() const { return directory + withSlashes(name); }
};

class LhaLister : ArchiveLister
{
public:
    using ArchiveLister::ArchiveLister;

    ExtractResult list();

private:
    qint64 findArchive();
    Step readMember();
    Step readLevel2(const QByteArray &common, qint64 start, int headerSize);
    bool walkExtensions(const QByteArray &header, int at, PathParts &parts) const;
    bool readLevel1Extensions(qint64 at, qint64 end, PathParts &parts);
    bool record(const QByteArray &name, quint32 size, const QDate &date, qint32 time);
    // A position exactly at the end of the file is allowed, because the last member's data may
    // stop there.
    bool seekTo(qint64 position) { return position <= in.size() && in.seek(position); }

    bool levelUnknown = false; // a corrupt walk met a header level it does not know
};

qint64 LhaLister::findArchive()
{
    // For a file of five bytes or fewer the span is not positive and nothing is searched;
    // otherwise span + 4 never exceeds size - 1, so the window read fits.
    const qint64 span = std::min(in.size() - 5, programSearchSpan);
    if (span <= 0 || !in.seek(0))
        return -1;
    QByteArray window(int(span + 4), '\0');
    if (!in.readBytes(window.data(), window.size()))
        return -1;
    // The method id stands two bytes into a header, so an id found at offset 130 gives an archive
    // start of 128, and starting at 2 keeps that start from going negative.
    for (int at = 2; at < span; ++at)
        if (window[at] == '-' && window[at + 1] == 'l' && window[at + 2] == 'h' && window[at + 4] == '-')
            return at - 2;
    return -1;
}

bool LhaLister::record(const QByteArray &name, quint32 size, const QDate &date, qint32 time)
{
    // Returning true skips the member without ending the walk.
    if (memberBaseName(name).isEmpty() && !context.settings.memberPaths)
        return true;
    return addMemberRecord(context, "lhaadd", file.record, name, MemberNameForm::PathBytes, size, date, time);
}

// Extended headers inside a level-2 header, each sized by the one before.
bool LhaLister::walkExtensions(const QByteArray &header, int at, PathParts &parts) const
{
    // Each extension is a type byte, its data and the next extension's two-byte size, so a size of
    // 7 holds four data bytes, and a size of 0 ends the chain.
    int size = le16At(header.constData() + at);
    at += 2;
    while (size != 0) {
        // This bound also keeps the next size, which is read from the extension's last two bytes,
        // inside the header.
        if (size < smallestExtension || size > header.size() - at)
            return false;
        parts.take(uchar(header[at]), header.mid(at + 1, size - smallestExtension));
        at += size;
        size = le16At(header.constData() + at - 2);
    }
    return true;
}

// Level-1 extended headers follow the base header and count in the packed size.
bool LhaLister::readLevel1Extensions(qint64 at, qint64 end, PathParts &parts)
{
    if (!seekTo(at - 2))
        return false;
    std::optional<quint16> size = readInt16LE(in);
    while (size && *size != 0) {
        // Extensions count within the packed size, so none may run past end.
        if (*size < smallestExtension || *size > end - in.position())
            return false;
        QByteArray extension(*size, '\0');
        if (!in.readBytes(extension.data(), *size))
            return false;
        parts.take(uchar(extension[0]), extension.mid(1, *size - smallestExtension));
        size = le16At(extension.constData() + *size - 2);
    }
    return bool(size);
}

LhaLister::Step LhaLister::readLevel2(const QByteArray &common, qint64 start, int headerSize)
{
    if (headerSize < level2FirstExtension + 2 || headerSize > in.size() - start)
        return Step::corrupt;
    QByteArray header = common;
    header.resize(headerSize);
    if (!in.readBytes(header.data() + commonHeaderSize, headerSize - commonHeaderSize))
        return Step::corrupt;
    PathParts parts;
    // A level-2 header carries its name only in extensions, so an empty path means the header is
    // corrupt.
    if (!walkExtensions(header, level2FirstExtension, parts) || parts.path().isEmpty())
        return Step::corrupt;
    FileRecord stamp;
    // Level 2 stamps in Unix time, converted here through a scratch FileRecord.
    unixTimeToLocal(stamp, le32At(header.constData() + 15));
    if (!record(parts.path(), le32At(header.constData() + 11), stamp.date, stamp.time))
        return Step::outOfMemory;
    const qint64 packed = le32At(header.constData() + 7);
    return seekTo(start + headerSize + packed) ? Step::more : Step::corrupt;
}

LhaLister::Step LhaLister::readMember()
{
    const qint64 start = in.position();
    QByteArray common(commonHeaderSize, '\0');
    if (!in.readBytes(common.data(), 1))
        return Step::corrupt;
    if (common[0] == char(0))
        return Step::end;
    if (!in.readBytes(common.data() + 1, commonHeaderSize - 1))
        return Step::corrupt;
    const char *fields = common.constData();
    // The size is read as signed, so a packed size of 2^31 or more is treated as corrupt.
    const qint32 packed = qint32(le32At(fields + 7));
    if (packed < 0)
        return Step::corrupt;
    // A later level sizes its header otherwise: known by its level alone.
    const int level = uchar(fields[20]);
    if (level > 2) {
        levelUnknown = true;
        return Step::corrupt;
    }
    if (level == 2)
        return readLevel2(common, start, le16At(fields));

    // Levels 0 and 1: the header's size counts from the byte after the checksum.
    const int headerEnd = uchar(fields[0]) + 2;
    const int nameLength = uchar(fields[21]);
    // The name must end within the header: a size byte of 40 gives headerEnd 42, which leaves room
    // for a name of up to 20 bytes.
    if (nameLength == 0 || commonHeaderSize + nameLength > headerEnd)
        return Step::corrupt;
    PathParts parts;
    parts.name.resize(nameLength);
    if (!in.readBytes(parts.name.data(), nameLength))
        return Step::corrupt;
    const qint64 dataStart = start + headerEnd;
    if (level == 1 && !readLevel1Extensions(dataStart, dataStart + packed, parts))
        return Step::corrupt;
    if (!record(parts.path(), le32At(fields + 11), dosDateToDate(le16At(fields + 17)), dosTimeToTime(le16At(fields + 15))))
        return Step::outOfMemory;
    return seekTo(dataStart + packed) ? Step::more : Step::corrupt;
}

ExtractResult LhaLister::list()
{
    const bool program = inProgram();
    const qint64 start = program ? findArchive() : 0;
    if (start < 0)
        return ExtractResult::NotThisFormat;
    Step step = in.seek(start) ? Step::more : Step::corrupt;
    while (step == Step::more)
        step = readMember();
    // The walk stops on end, corrupt or outOfMemory, and levelUnknown picks which corrupt line is
    // passed on.
    return endOfListing(step, levelUnknown ? coreText("%1%2 header format not recognized or not an LZH archive.")
                                           : coreText("%1%2 is corrupted or not a LZH archive."));
}

} // namespace

ExtractResult lhaadd(ExtractionContext &context, const ReaderFile &file)
{
    return LhaLister(context, file).list();
}
