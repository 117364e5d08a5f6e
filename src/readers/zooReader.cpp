#include "readers/readerKit.h"

#include "catalog/catalogPrimitives.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint32 zooTag = 0xFDC4A7DC;
constexpr int archiveHeaderSize = 42;
constexpr int entrySize = 51;
constexpr int nameField = 38;
constexpr int longestName = 12;
constexpr int maxCommentBytes = 4095;

quint16 word(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 dword(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

qint32 signedDword(const char *at)
{
    return qFromLittleEndian<qint32>(at);
}

class ZooLister
{
public:
    ZooLister(ExtractionContext &runContext, const ReaderFile &readFile)
        : context(runContext), file(readFile), in(readFile.in)
    {
    }

    ExtractResult list();

private:
    enum class Step { more, end, corrupt, outOfMemory };

    bool seekTo(qint64 position) { return position <= in.size() && in.seek(position); }
    // Reads `length` bytes of comment (cut to what a record holds) at `position`,
    // which must not lie before `lowest`.
    bool readComment(qint64 position, int length, qint64 lowest, QByteArray &text);
    Step readEntry(qint64 position, qint64 &next);

    ExtractionContext &context;
    const ReaderFile &file;
    InputStream &in;
};

bool ZooLister::readComment(qint64 position, int length, qint64 lowest, QByteArray &text)
{
    if (position < lowest || !seekTo(position))
        return false;
    text = QByteArray(std::min(length, maxCommentBytes), '\0');
    return in.readBytes(text.data(), text.size());
}

// The entry at `position`; `next` becomes the position of the following one.
ZooLister::Step ZooLister::readEntry(qint64 position, qint64 &next)
{
    char entry[entrySize];
    if (!seekTo(position) || !in.readBytes(entry, entrySize) || dword(entry) != zooTag)
        return Step::corrupt;
    if (dword(entry + 10) == 0)
        return Step::end;
    next = signedDword(entry + 6);
    if (entry[30] != 0)
        return Step::more;
    QByteArray comment;
    const int commentLength = qint16(word(entry + 36));
    if ((file.flags & ExtractMemberComments) && commentLength > 0
        && !readComment(signedDword(entry + 32), commentLength, position + entrySize, comment))
        return Step::corrupt;
    const QByteArray name(entry + nameField, int(qstrnlen(entry + nameField, longestName)));
    if (!addMemberRecord(context, file.record, name, MemberNameForm::PlainBytes, dword(entry + 20),
                         dosDateToDate(word(entry + 14)), dosTimeToTime(word(entry + 16))))
        return Step::outOfMemory;
    if (!comment.isEmpty())
        setRecordComment(context, comment, context.catalogue.fileRecords[context.catalogue.fileRecordCount - 1]);
    return Step::more;
}

ExtractResult ZooLister::list()
{
    Step step = Step::more;
    char header[archiveHeaderSize] = {};
    if (!in.readBytes(header, archiveHeaderSize) || dword(header + 20) != zooTag)
        step = Step::corrupt;
    const int commentLength = word(header + 39);
    if (step == Step::more && (file.flags & ExtractComment) && commentLength != 0) {
        QByteArray comment;
        if (readComment(signedDword(header + 35), commentLength, archiveHeaderSize, comment))
            setRecordComment(context, comment, context.catalogue.fileRecords[file.record]);
        else
            step = Step::corrupt;
    }
    // Comments added later stand at the end of the file, after entries still to
    // come: each entry is checked against the one before it, so the walk only
    // moves forward and cannot loop.
    qint64 position = signedDword(header + 24);
    qint64 lowest = archiveHeaderSize;
    while (step == Step::more) {
        if (position < lowest) {
            step = Step::corrupt;
            break;
        }
        qint64 next = 0;
        step = readEntry(position, next);
        lowest = position + entrySize;
        position = next;
    }
    const Listing listing = step == Step::corrupt       ? Listing::corrupt
                            : step == Step::outOfMemory ? Listing::outOfMemory
                                                        : Listing::done;
    return endListing(context, file, listing, coreText("%1%2 is corrupted or not a ZOO archive."));
}

} // namespace

ExtractResult zooadd(ExtractionContext &context, const ReaderFile &file)
{
    return ZooLister(context, file).list();
}
