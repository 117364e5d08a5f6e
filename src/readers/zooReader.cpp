#include "readers/readerKit.h"

#include "catalog/catalogFile/catalogPrimitives.h"

#include <algorithm>

namespace {

constexpr quint32 zooTag = 0xFDC4A7DC;
constexpr int archiveHeaderSize = 42;
constexpr int entrySize = 51;
constexpr int nameField = 38;
constexpr int longestName = 12;
constexpr int maxCommentBytes = 4095;

class ZooLister : ArchiveLister
{
public:
    using ArchiveLister::ArchiveLister;

    ExtractResult list();

private:
    bool seekTo(qint64 position) { return position <= in.size() && in.seek(position); }
    // Reads `length` bytes of comment (cut to what a record holds) at `position`,
    // which must not lie before `lowest`.
    bool readComment(qint64 position, int length, qint64 lowest, QByteArray &text);
    Step readEntry(qint64 position, qint64 &next);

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
    if (!seekTo(position) || !in.readBytes(entry, entrySize) || le32At(entry) != zooTag)
        return Step::corrupt;
    if (le32At(entry + 10) == 0)
        return Step::end;
    next = qint32(le32At(entry + 6));
    if (entry[30] != 0)
        return Step::more;
    QByteArray comment;
    const int commentLength = qint16(le16At(entry + 36));
    if ((file.flags & ExtractMemberComments) && commentLength > 0
        && !readComment(qint32(le32At(entry + 32)), commentLength, position + entrySize, comment))
        return Step::corrupt;
    const QByteArray name(entry + nameField, int(qstrnlen(entry + nameField, longestName)));
    if (!addMemberRecord(context, "zooadd", file.record, name, MemberNameForm::PlainBytes, le32At(entry + 20),
                         dosDateToDate(le16At(entry + 14)), dosTimeToTime(le16At(entry + 16))))
        return Step::outOfMemory;
    if (!comment.isEmpty())
        setRecordComment(context, comment, context.catalogue.fileRecords[context.catalogue.fileRecordCount - 1]);
    return Step::more;
}

ExtractResult ZooLister::list()
{
    Step step = Step::more;
    char header[archiveHeaderSize] = {};
    if (!in.readBytes(header, archiveHeaderSize) || le32At(header + 20) != zooTag)
        step = Step::corrupt;
    const int commentLength = le16At(header + 39);
    if (step == Step::more && (file.flags & ExtractComment) && commentLength != 0) {
        QByteArray comment;
        if (readComment(qint32(le32At(header + 35)), commentLength, archiveHeaderSize, comment))
            setRecordComment(context, comment, context.catalogue.fileRecords[file.record]);
        else
            step = Step::corrupt;
    }
    // Comments added later stand at the end of the file, after entries still to
    // come: each entry is checked against the one before it, so the walk only
    // moves forward and cannot loop.
    qint64 position = qint32(le32At(header + 24));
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
    return endOfListing(step, coreText("%1%2 is corrupted or not a ZOO archive."));
}

} // namespace

ExtractResult zooadd(ExtractionContext &context, const ReaderFile &file)
{
    return ZooLister(context, file).list();
}
