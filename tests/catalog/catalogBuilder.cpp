#include "catalogBuilder.h"

#include "catalog/catalogFile.h"
#include "catalog/catalogHost.h"
#include "catalog/catalogStore.h"
#include "catalog/collators.h"
#include "catalog/optionValues.h"
#include "platform/availableMemory.h"
#include "scriptedHost.h"

#include <QCryptographicHash>

#include <algorithm>

namespace catalogBuilder {

void resetWithSmallCapacities()
{
    setCoreOptionDefaults();
    Maxfiles_initial = 100;
    Maxsubs_initial = 20;
    Maxdisks_initial = 10;
    Maxfiles_increment = 100;
    Maxsubs_increment = 20;
    Maxdisks_increment = 10;
    setUpCollators();
    setAvailableMemoryOverride(std::nullopt);
    clearDatabase();
}

void start(quint32 files, quint32 subdirs, quint32 disks)
{
    clearDatabase();
    initDatabase(nullptr, files, subdirs, disks);
}

quint32 beginVolume(const QString &name, const QDate &indexed, quint64 diskSize, quint64 bytesFree)
{
    reserveVolume(nullptr);
    VolumeRecord &volume = volumeRecords[volumeCount];
    volume = VolumeRecord();
    volume.name = name;
    volume.dateIndexed = indexed;
    volume.diskSize = diskSize;
    volume.bytesFree = bytesFree;
    addPlaceholderRecord(0, PlaceholderKind::Volume);
    addFileRecord(nullptr, true);
    return volumeCount;
}

quint32 addDirectory(const QString &path)
{
    const quint32 number = subdirCount;
    subdirNames[number] = path;
    subdirVolumes[number] = volumeCount;
    addSubdir(nullptr);
    addPlaceholderRecord(number, PlaceholderKind::Subdir);
    addFileRecord(nullptr, true);
    volumeRecords[volumeCount].subdirs += 1;
    return number;
}

quint32 addFile(const QString &name, quint32 subdir, quint64 size)
{
    const quint32 index = fileRecordCount;
    FileRecord &record = fileRecords[index];
    record = FileRecord();
    record.size = size;
    record.date = QDate(2019, 5, 6);
    record.time = ((10 * 60 + 20) * 60 + 30) * 1000;
    record.volume = volumeCount;
    record.subdir = subdir;
    record.name = name;
    record.flags = FileRecord::longName;
    record.extensionPos = extensionPosition(name);
    addFileRecord(nullptr, false);
    volumeRecords[volumeCount].files += 1;
    return index;
}

quint32 addMember(const QString &name, quint32 archiveRecord)
{
    const quint32 index = addFile(name, archiveRecord);
    fileRecords[index].flags |= FileRecord::archiveMember;
    volumeRecords[volumeCount].files -= 1; // members are not counted by the walk
    return index;
}

void endVolume()
{
    volumeCount += 1;
}

QString saveAndClear(const QString &path)
{
    QString written = path;
    const bool ok = writeCatalog(nullptr, written);
    clearDatabase();
    setModified(false);
    return ok ? written : QString();
}

} // namespace catalogBuilder

QString consistencyProblem()
{
    quint32 realFiles = 0;
    for (quint32 i = 0; i < fileRecordCount; ++i) {
        const FileRecord &record = fileRecords[i];
        const QString where = QStringLiteral("record %1: ").arg(i);
        if (record.volume >= volumeCount)
            return where + QStringLiteral("volume %1 out of range").arg(record.volume);
        if (i > 0 && record.volume < fileRecords[i - 1].volume)
            return where + QStringLiteral("volumes not in order");
        if (record.isArchiveMember()) {
            if (record.subdir >= i)
                return where + QStringLiteral("archive link %1 not below the member").arg(record.subdir);
            if (fileRecords[record.subdir].volume != record.volume)
                return where + QStringLiteral("archive on another volume");
        } else {
            if (record.subdir >= subdirCount)
                return where + QStringLiteral("subdirectory %1 out of range").arg(record.subdir);
            if (record.subdir != 0 && subdirVolumes[record.subdir] != record.volume)
                return where + QStringLiteral("subdirectory of another volume");
        }
        if (!record.isPlaceholder())
            ++realFiles;
    }
    for (quint32 v = 0; v < volumeCount; ++v) {
        const quint32 first = volumeRecords[v].firstFile;
        if (first >= fileRecordCount || !fileRecords[first].isPlaceholder() || fileRecords[first].subdir != 0
            || fileRecords[first].volume != v)
            return QStringLiteral("volume %1: firstFile %2 is not its placeholder").arg(v).arg(first);
    }
    for (quint32 s = 1; s < subdirCount; ++s)
        if (subdirVolumes[s] >= volumeCount)
            return QStringLiteral("subdirectory %1 on volume %2").arg(s).arg(subdirVolumes[s]);
    if (subdirCount < 1 || subdirNames[0] != QStringLiteral("Root"))
        return QStringLiteral("no root subdirectory");
    if (realFiles != realFileCount)
        return QStringLiteral("realFileCount %1, counted %2").arg(realFileCount).arg(realFiles);
    return QString();
}

QString boundsProblem()
{
    for (quint32 i = 0; i < fileRecordCount; ++i) {
        const FileRecord &record = fileRecords[i];
        if (record.volume >= volumeCount)
            return QStringLiteral("record %1: volume %2 of %3").arg(i).arg(record.volume).arg(volumeCount);
        if (record.isArchiveMember() ? record.subdir >= i : record.subdir >= subdirCount)
            return QStringLiteral("record %1: subdirectory or link %2").arg(i).arg(record.subdir);
    }
    for (quint32 v = 0; v < volumeCount; ++v)
        if (volumeRecords[v].firstFile >= fileRecordCount)
            return QStringLiteral("volume %1: firstFile %2").arg(v).arg(volumeRecords[v].firstFile);
    for (quint32 s = 0; s < subdirCount; ++s)
        if (subdirVolumes[s] >= qMax(volumeCount, 1u))
            return QStringLiteral("subdirectory %1 on volume %2").arg(s).arg(subdirVolumes[s]);
    return QString();
}

// Long texts are shown by length and hash, so a failure stays readable.
static QString shortText(const QString &text)
{
    if (text.size() <= 120)
        return QLatin1Char('"') + text + QLatin1Char('"');
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().left(12);
    return QStringLiteral("<%1 chars %2>").arg(text.size()).arg(QString::fromLatin1(hash));
}

QString describeRecord(quint32 index)
{
    const FileRecord &r = fileRecords[index];
    return QStringLiteral("#%1 flags=%2 edit=%3 size=%4 date=%5 time=%6 vol=%7 sub=%8 name=%9 comment=%10 "
                          "category=%11 extra=%12 ext=%13")
        .arg(index)
        .arg(r.flags, 0, 16)
        .arg(r.editFlags, 0, 16)
        .arg(r.size)
        .arg(r.date.isNull() ? QStringLiteral("null") : QString::number(r.date.toJulianDay()))
        .arg(r.time)
        .arg(r.volume)
        .arg(r.subdir)
        .arg(shortText(r.name), shortText(r.comment), shortText(r.category), shortText(r.extraInfo))
        .arg(r.extensionPos);
}

QStringList describeCatalogue()
{
    QStringList out;
    out << QStringLiteral("counts V=%1 S=%2 F=%3 real=%4")
               .arg(volumeCount)
               .arg(subdirCount)
               .arg(fileRecordCount)
               .arg(realFileCount);
    for (quint32 v = 0; v < volumeCount; ++v) {
        const VolumeRecord &volume = volumeRecords[v];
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
    for (quint32 s = 0; s < subdirCount; ++s)
        out << QStringLiteral("subdir %1 vol=%2 %3").arg(s).arg(subdirVolumes[s]).arg(shortText(subdirNames[s]));
    for (quint32 i = 0; i < fileRecordCount; ++i)
        out << describeRecord(i);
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
    return QList<quint32>(selectionList.begin(), selectionList.begin() + selectionCount);
}

void setSelection(const QList<quint32> &entries)
{
    selectionCount = quint32(entries.size());
    std::copy(entries.begin(), entries.end(), selectionList.begin());
}

QStringList selectedNames()
{
    QStringList names;
    for (quint32 entry : selection())
        names << fileRecords[entry].name;
    return names;
}

QStringList names(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}
