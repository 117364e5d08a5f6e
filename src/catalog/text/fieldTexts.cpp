/*
 * Turns a catalogue record's fields into the texts the file table shows. fieldText picks the text
 * for each field, using formatSize for sizes, timestampText for dates, archiveOf for an archive
 * member's container and editedText for the user-editable texts. Every display setting arrives in
 * a FieldTextFormat, so nothing here reads display settings of its own.
 */
#include "catalog/text/fieldTexts.h"

#include "catalog/coreText.h"
#include "catalog/store/catalogStore.h"

#include <QDir>
#include <QTime>

namespace {

// One row of a unit table: rows are tried in order, so their below limits must rise from row to
// row.
struct Unit
{
    quint64 below; // the unit is used for counts below this
    quint64 divisor;
    const char *pattern;
};

// Takes the first unit whose limit exceeds bytes and divides by its divisor, truncating. In
// decimal units, 5,000,000 bytes fails 10,000 and 4,000,000 and passes 10^10, giving 5,000,000 /
// 10^6 = "5 MB". In units of 1024, 20,000 bytes fails 10,240 and passes the next limit, giving
// 20,000 / 1,024 = "19 KB".
QString formatWith(quint64 bytes, const Unit (&units)[5])
{
    for (const Unit &unit : units) {
        if (bytes < unit.below)
            return coreText(unit.pattern).arg(bytes / unit.divisor);
    }
    // Reached only when bytes equals the last row's limit, the largest count, which no row's below
    // test admits.
    const Unit &largest = units[4];
    return coreText(largest.pattern).arg(bytes / largest.divisor);
}

constexpr quint64 kilo = 1000;
constexpr quint64 kibi = 1024;

const Unit decimalUnits[5] = {
    {10000, 1, "%L1"},
    {4000000, kilo, "%L1 KB"},
    {10 * kilo * kilo * kilo, kilo * kilo, "%L1 MB"},
    {10 * kilo * kilo * kilo * kilo, kilo * kilo * kilo, "%L1 GB"},
    {~quint64(0), kilo * kilo * kilo * kilo, "%L1 TB"},
};

const Unit binaryUnits[5] = {
    {10 * kibi, 1, "%L1"},
    {10 * kibi * kibi, kibi, "%L1 KB"},
    {10 * kibi * kibi * kibi, kibi * kibi, "%L1 MB"},
    {10 * kibi * kibi * kibi * kibi, kibi * kibi * kibi, "%L1 GB"},
    {~quint64(0), kibi * kibi * kibi * kibi, "%L1 TB"},
};

// A member's archive when its link is sound, else null.
const FileRecord *archiveOf(const Catalogue &store, const FileRecord &record)
{
    // An archive record number at or past the record count yields null instead of reading out of
    // range.
    if (!record.isArchiveMember() || record.archiveRecord() >= store.fileRecordCount)
        return nullptr;
    return &store.fileRecords[record.archiveRecord()];
}

QString editedText(const FileRecord &record, quint16 editFlag, const QString &text)
{
    // A text the user edited down to nothing reads as deleted, not as never set.
    if ((record.editFlags & editFlag) && text.isEmpty())
        return coreText("<Deleted>");
    return text;
}

} // namespace

QString formatSize(quint64 bytes, int mode)
{
    switch (mode) {
    case 1:
        return formatWith(bytes, decimalUnits);
    case 2:
        return formatWith(bytes, binaryUnits);
    default:
        return coreText("%L1").arg(bytes);
    }
}

bool isKnownDate(const QDate &date)
{
    return date.isValid() && date.year() > 1600;
}

QString timestampText(const FileRecord &record, const QString &dateFormat, bool dateOnly)
{
    if (!isKnownDate(record.date))
        return QString();
    const QString date = record.date.toString(dateFormat);
    // A negative time means no time was recorded. Otherwise the time is in milliseconds since
    // midnight.
    if (dateOnly || record.time < 0)
        return date;
    return date + QLatin1Char(' ') + QTime::fromMSecsSinceStartOfDay(record.time).toString(Qt::TextDate);
}

QString fieldText(const Catalogue &store, const FileRecord &record, int field, const FieldTextFormat &format)
{
    const FileRecord *archive = archiveOf(store, record);
    switch (field) {
    case FilenameField:
        // Subdir 0 marks the volume's own placeholder; any other value marks a subdirectory
        // placeholder.
        if (record.isPlaceholder())
            return record.subdir == 0 ? coreText("<Volume>") : coreText("<Subdir>");
        if (record.isArchiveMember() && format.memberIndent > 0)
            return QString(format.memberIndent, QLatin1Char(' ')) + store.texts.name(record);
        return store.texts.name(record);
    case ExtensionField:
        return record.isPlaceholder() ? QString() : store.texts.extension(record);
    case VolumeField:
        return store.volumeNameOf(record.volume);
    case SubdirectoryField:
        if (record.isPlaceholder() && record.subdir == 0)
            return QString();
        // A member is shown in its archive's directory. A member whose archive link is unsound
        // gets no path.
        if (record.isArchiveMember())
            return archive ? QDir::toNativeSeparators(store.subdirPathOf(archive->subdir)) : QString();
        return QDir::toNativeSeparators(store.subdirPathOf(record.subdir));
    case ArchiveField:
        return archive ? store.texts.name(*archive) : QString();
    case SizeField:
        return record.isPlaceholder() ? QString() : formatSize(record.size, format.sizeUnit);
    case TimestampField:
        return timestampText(record, format.dateFormat, format.dateOnly);
    case CategoryField:
        return editedText(record, FileRecord::categoryEdited, store.texts.text(record, RecordText::category));
    case CommentField:
        return editedText(record, FileRecord::commentEdited, store.texts.text(record, RecordText::comment));
    case ExtraInfoField:
        return editedText(record, FileRecord::extraInfoEdited, store.texts.text(record, RecordText::extraInfo));
    default:
        return QString();
    }
}
