/*
 * Builds small test catalogues inside the global catalogue through one shared CatalogueAppender,
 * and turns catalogues back into text or problem reports for test failures. Calls go in order:
 * resetWithSmallCapacities or start, then beginVolume, then addDirectory, addFile and addMember,
 * then endVolume, and saveAndClear to write the result out. consistencyProblem and boundsProblem
 * return an empty string when every rule holds, and otherwise a description of the first problem
 * found. The describe and selection helpers have one overload that reads the global catalogue and
 * one that takes any catalogue, so a loaded copy can be checked the same way.
 */
#include "catalogBuilder.h"

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/catalogHost.h"
#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/store/programCatalogue.h"
#include "platform/availableMemory.h"
#include "scriptedHost.h"

#include <QCryptographicHash>

#include <algorithm>

namespace catalogBuilder {

void resetWithSmallCapacities()
{
    setCoreOptionDefaults();
    // Small starting sizes and steps (100 files, 20 subdirectories, 10 volumes, each growing by
    // the same amount) let tests reach catalogue growth with only a few records.
    Maxfiles_initial = 100;
    Maxsubs_initial = 20;
    Maxdisks_initial = 10;
    Maxfiles_increment = 100;
    Maxsubs_increment = 20;
    Maxdisks_increment = 10;
    setUpCollators();
    setAvailableMemoryOverride(std::nullopt);
    clearDatabase(catalogue);
}

namespace {

// A single appender bound to the global catalogue serves every builder call, so a volume begun by
// beginVolume stays open across them until endVolume.
CatalogueAppender appender(catalogue, nullptr);

template <typename T>
T appended(const std::optional<T> &number)
{
    // qFatal ends the whole test process, so a catalogue that cannot grow never goes on to give
    // misleading results.
    if (!number)
        qFatal("the test catalogue could not grow");
    return *number;
}

} // namespace

void start(quint32 files, quint32 subdirs, quint32 disks)
{
    // Clears first so that no earlier contents remain, then opens with the given capacities or
    // stops the process.
    clearDatabase(catalogue);
    if (!initDatabase(catalogue, nullptr, files, subdirs, disks))
        qFatal("the test catalogue could not be opened");
}

quint32 beginVolume(const QString &name, const QDate &indexed, quint64 diskSize, quint64 bytesFree)
{
    VolumeRecord volume;
    volume.name = name;
    volume.dateIndexed = indexed;
    volume.diskSize = diskSize;
    volume.bytesFree = bytesFree;
    if (!appender.beginVolume(volume))
        qFatal("the test catalogue could not grow");
    // Returns the volume count as it stands once the appender has begun the volume.
    return catalogue.volumeCount;
}

quint32 addDirectory(const QString &path)
{
    const quint32 number = appended(appender.appendSubdir(path));
    // The open volume's subdirectory count is raised here, by the builder.
    appender.openVolume().subdirs += 1;
    return number;
}

namespace {

FileRecord fileRecord(quint32 subdir, quint64 size)
{
    FileRecord record;
    record.size = size;
    record.date = QDate(2019, 5, 6);
    // The time is in milliseconds since midnight: ((10 * 60 + 20) * 60 + 30) * 1000 = 37,230,000
    // for 10:20:30.
    record.time = ((10 * 60 + 20) * 60 + 30) * 1000;
    record.subdir = subdir;
    record.flags = FileRecord::longName;
    return record;
}

} // namespace

quint32 addFile(const QString &name, quint32 subdir, quint64 size)
{
    const quint32 index = appended(appender.appendFile(fileRecord(subdir, size), name));
    // Plain files are counted in the open volume's files; members are not.
    appender.openVolume().files += 1;
    return index;
}

// Members are not counted as the volume's files, as by the walk.
quint32 addMember(const QString &name, quint32 archiveRecord)
{
    // The member's subdir field carries the archive's record index, and its size is always 100.
    return appended(appender.appendMember(fileRecord(archiveRecord, 100), name, archiveRecord));
}

void endVolume()
{
    appender.endVolume();
}

QString saveAndClear(const QString &path)
{
    QString written = path;
    // writeCatalog takes the path by reference and may change it, so the path it leaves is the one
    // returned; on failure the result is empty, and the catalogue is cleared and marked unmodified
    // either way.
    const bool ok = writeCatalog(catalogue, nullptr, written);
    clearDatabase(catalogue);
    setModified(catalogue, false);
    return ok ? written : QString();
}

} // namespace catalogBuilder

QString consistencyProblem(const Catalogue &shown)
{
    // Counts records that are not placeholders, to compare with realFileCount once every record
    // has passed.
    quint32 realFiles = 0;
    for (quint32 i = 0; i < shown.fileRecordCount; ++i) {
        const FileRecord &record = shown.fileRecords[i];
        const QString where = QStringLiteral("record %1: ").arg(i);
        if (record.volume >= shown.volumeCount)
            return where + QStringLiteral("volume %1 out of range").arg(record.volume);
        // Records must come in order of volume, never going back to a lower one.
        if (i > 0 && record.volume < shown.fileRecords[i - 1].volume)
            return where + QStringLiteral("volumes not in order");
        if (record.isArchiveMember()) {
            // A member's link must point to an earlier record on the same volume: a member at
            // index 5 linking to 5 fails as not below the member.
            if (record.subdir >= i)
                return where + QStringLiteral("archive link %1 not below the member").arg(record.subdir);
            if (shown.fileRecords[record.subdir].volume != record.volume)
                return where + QStringLiteral("archive on another volume");
        } else {
            if (record.subdir >= shown.subdirCount)
                return where + QStringLiteral("subdirectory %1 out of range").arg(record.subdir);
            // Subdirectory 0 is exempt from the same-volume rule; any other subdirectory must
            // belong to the record's volume.
            if (record.subdir != 0 && shown.subdirVolumes[record.subdir] != record.volume)
                return where + QStringLiteral("subdirectory of another volume");
        }
        if (!record.isPlaceholder())
            ++realFiles;
    }
    for (quint32 v = 0; v < shown.volumeCount; ++v) {
        const quint32 first = shown.volumeRecords[v].firstFile;
        // Each volume's firstFile must be a placeholder of that volume with subdirectory 0.
        if (first >= shown.fileRecordCount || !shown.fileRecords[first].isPlaceholder() || shown.fileRecords[first].subdir != 0
            || shown.fileRecords[first].volume != v)
            return QStringLiteral("volume %1: firstFile %2 is not its placeholder").arg(v).arg(first);
    }
    for (quint32 s = 1; s < shown.subdirCount; ++s)
        if (shown.subdirVolumes[s] >= shown.volumeCount)
            return QStringLiteral("subdirectory %1 on volume %2").arg(s).arg(shown.subdirVolumes[s]);
    // Subdirectory 0 must exist and have the path "Root".
    if (shown.subdirCount < 1 || shown.subdirPathOf(0) != QStringLiteral("Root"))
        return QStringLiteral("no root subdirectory");
    if (shown.subdirPaths.size() != shown.subdirCount)
        return QStringLiteral("%1 paths for %2 subdirectories").arg(shown.subdirPaths.size()).arg(shown.subdirCount);
    if (realFiles != shown.realFileCount)
        return QStringLiteral("realFileCount %1, counted %2").arg(shown.realFileCount).arg(realFiles);
    return QString();
}

QString consistencyProblem()
{
    return consistencyProblem(catalogue);
}

QString boundsProblem()
{
    // Checks only that indexes are in range, with no order or placeholder rules, so it can run on
    // a catalogue in any state.
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        const FileRecord &record = catalogue.fileRecords[i];
        if (record.volume >= catalogue.volumeCount)
            return QStringLiteral("record %1: volume %2 of %3").arg(i).arg(record.volume).arg(catalogue.volumeCount);
        if (record.isArchiveMember() ? record.subdir >= i : record.subdir >= catalogue.subdirCount)
            return QStringLiteral("record %1: subdirectory or link %2").arg(i).arg(record.subdir);
    }
    for (quint32 v = 0; v < catalogue.volumeCount; ++v)
        if (catalogue.volumeRecords[v].firstFile >= catalogue.fileRecordCount)
            return QStringLiteral("volume %1: firstFile %2").arg(v).arg(catalogue.volumeRecords[v].firstFile);
    for (quint32 s = 0; s < catalogue.subdirCount; ++s)
        if (catalogue.subdirVolumes[s] >= qMax(catalogue.volumeCount, 1u))
            return QStringLiteral("subdirectory %1 on volume %2").arg(s).arg(catalogue.subdirVolumes[s]);
    return QString();
}

// Long texts are shown by length and hash, so a failure stays readable.
static QString shortText(const QString &text)
{
    // Texts longer than 120 characters show as their length and the first 12 hex digits of their
    // MD5 hash, such as "<300 chars ...>".
    if (text.size() <= 120)
        return QLatin1Char('"') + text + QLatin1Char('"');
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().left(12);
    return QStringLiteral("<%1 chars %2>").arg(text.size()).arg(QString::fromLatin1(hash));
}

QString describeRecord(quint32 index)
{
    return describeRecord(catalogue, index);
}

QString describeRecord(const Catalogue &records, quint32 index)
{
    const FileRecord &r = records.fileRecords[index];
    // Flags are shown in hex and the date as a Julian day number, or "null" for a null date.
    return QStringLiteral("#%1 flags=%2 edit=%3 size=%4 date=%5 time=%6 vol=%7 sub=%8 name=%9 comment=%10 "
                          "category=%11 extra=%12")
        .arg(index)
        .arg(r.flags, 0, 16)
        .arg(r.editFlags, 0, 16)
        .arg(r.size)
        .arg(r.date.isNull() ? QStringLiteral("null") : QString::number(r.date.toJulianDay()))
        .arg(r.time)
        .arg(r.volume)
        .arg(r.subdir)
        .arg(shortText(records.texts.name(r)), shortText(records.texts.text(r, RecordText::comment)),
             shortText(records.texts.text(r, RecordText::category)),
             shortText(records.texts.text(r, RecordText::extraInfo)));
}

namespace {

// Indexed by RecordText value, 0 to 2, in the same order as the RecordText(i) casts in the loops
// below.
constexpr quint16 textFlagOf[3] = {FileRecord::hasComment, FileRecord::hasCategory, FileRecord::hasExtraInfo};

} // namespace

QString recordTexts(const Catalogue &shown, const FileRecord &record)
{
    QStringList parts;
    for (int i = 0; i < 3; ++i)
        parts << ((record.flags & textFlagOf[i]) ? shown.texts.text(record, RecordText(i)) : QString());
    return parts.join(QLatin1Char('|'));
}

QString recordTexts(const FileRecord &record)
{
    return recordTexts(catalogue, record);
}

void setRecordTexts(FileRecord &record, const QString &comment, const QString &category, const QString &extra)
{
    const QString values[3] = {comment, category, extra};
    for (int i = 0; i < 3; ++i) {
        // Empty values set neither text nor flag, and texts already on the record are never
        // cleared.
        if (values[i].isEmpty())
            continue;
        catalogue.texts.setText(record, RecordText(i), values[i]);
        record.flags |= textFlagOf[i];
    }
}

QStringList describeCatalogue()
{
    return describeCatalogue(catalogue);
}

QStringList describeCatalogue(const Catalogue &records)
{
    QStringList out;
    // One line of counts, then one line for each volume, each subdirectory and each record, in
    // index order.
    out << QStringLiteral("counts V=%1 S=%2 F=%3 real=%4")
               .arg(records.volumeCount)
               .arg(records.subdirCount)
               .arg(records.fileRecordCount)
               .arg(records.realFileCount);
    for (quint32 v = 0; v < records.volumeCount; ++v) {
        const VolumeRecord &volume = records.volumeRecords[v];
        out << QStringLiteral("volume %1 %2 size=%3 free=%4 files=%5 subdirs=%6 date=%7 first=%8")
                   .arg(v)
                   .arg(shortText(volume.name))
                   .arg(volume.diskSize)
                   .arg(volume.bytesFree)
                   .arg(volume.files)
                   .arg(volume.subdirs)
                   .arg(volume.dateIndexed.toString(Qt::ISODate))
                   .arg(volume.firstFile);
    }
    for (quint32 s = 0; s < records.subdirCount; ++s)
        out << QStringLiteral("subdir %1 vol=%2 %3").arg(s).arg(records.subdirVolumes[s]).arg(shortText(records.subdirPathOf(s)));
    for (quint32 i = 0; i < records.fileRecordCount; ++i)
        out << describeRecord(records, i);
    return out;
}

QString messageList(const QList<ShownMessage> &messages)
{
    QStringList lines;
    for (const ShownMessage &message : messages)
        lines << message.title + QStringLiteral(": ") + message.text;
    return lines.join(QStringLiteral(" | "));
}

bool hasMessage(const QList<ShownMessage> &messages, const QString &title, const QString &text)
{
    for (const ShownMessage &message : messages)
        if (message.title == title && message.text == text)
            return true;
    return false;
}

QList<quint32> selection()
{
    return selection(catalogue);
}

QList<quint32> selection(const Catalogue &records)
{
    // Only the first selectionCount entries of selectionList are in use.
    return QList<quint32>(records.selectionList.begin(), records.selectionList.begin() + records.selectionCount);
}

void setSelection(const QList<quint32> &entries)
{
    catalogue.selectionCount = quint32(entries.size());
    // Overwrites the front of selectionList, which must already have room for every entry.
    std::copy(entries.begin(), entries.end(), catalogue.selectionList.begin());
}

QStringList selectedNames()
{
    return selectedNames(catalogue);
}

QStringList selectedNames(const Catalogue &records)
{
    QStringList names;
    for (quint32 entry : selection(records))
        names << records.texts.name(records.fileRecords[entry]);
    return names;
}

QStringList names(std::initializer_list<const char *> texts)
{
    QStringList list;
    // Each name is read as Latin-1.
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}
