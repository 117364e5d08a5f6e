/*
 * Appends volumes, subdirectories, files and archive members through catalogStore's growth
 * routines, writing each new entry at the slot of the current count before counting it.
 * beginVolume stores the volume in the uncounted slot at volumeCount and remembers the three
 * counts, which abandonVolume restores; endVolume counts the volume. Each append names the record,
 * then writes it at fileRecordCount, then counts it.
 */
#include "catalog/store/catalogueAppender.h"

CatalogueAppender::CatalogueAppender(Catalogue &target, QObject *messageParent)
    : catalogue(target)
    , parent(messageParent)
{
}

bool CatalogueAppender::reserveVolume()
{
    return ::reserveVolume(catalogue, parent);
}

bool CatalogueAppender::beginVolume(const VolumeRecord &volume)
{
    if (!reserveVolume())
        return false;
    // Taken after the slot is reserved, so abandonVolume restores exactly what this volume added.
    recordsAtBegin = catalogue.fileRecordCount;
    realFilesAtBegin = catalogue.realFileCount;
    subdirsAtBegin = catalogue.subdirCount;
    VolumeRecord &slot = catalogue.volumeRecords[catalogue.volumeCount];
    slot = volume;
    slot.firstFile = catalogue.fileRecordCount;
    FileRecord placeholder;
    placeholder.subdir = 0;
    // subdir 0 makes this the root placeholder that refreshVolumePlaceholderIndex looks for; if it
    // fails, the volume stays in the uncounted slot and no count has changed.
    return append(placeholder, QString(), true).has_value();
}

VolumeRecord &CatalogueAppender::openVolume()
{
    return catalogue.volumeRecords[catalogue.volumeCount];
}

// The subdirectory entry first: a placeholder that cannot be counted then
// takes its entry back, and no counted placeholder ever names a subdirectory
// that is not there.
std::optional<quint32> CatalogueAppender::appendSubdir(const QString &path)
{
    const quint32 number = catalogue.subdirCount;
    // Writes the uncounted slot at subdirCount, which exists by the catalogue's invariant.
    catalogue.subdirVolumes[number] = catalogue.volumeCount;
    if (!addSubdir(catalogue, parent, path))
        return std::nullopt;
    FileRecord placeholder;
    placeholder.subdir = number;
    if (!append(placeholder, QString(), true)) {
        // The subdirVolumes entry written above stays, but it lies beyond the count.
        --catalogue.subdirCount;
        catalogue.subdirPaths.truncate(number);
        return std::nullopt;
    }
    return number;
}

std::optional<quint32> CatalogueAppender::appendFile(FileRecord record, const QString &name)
{
    return append(record, name, false);
}

std::optional<quint32> CatalogueAppender::appendMember(FileRecord record, const QString &name, quint32 archive)
{
    // The archive's record number goes into the subdir field.
    record.subdir = archive;
    record.flags |= FileRecord::archiveMember;
    return append(record, name, false);
}

std::optional<quint32> CatalogueAppender::append(FileRecord record, const QString &name, bool isPlaceholder)
{
    const quint32 number = catalogue.fileRecordCount;
    record.volume = catalogue.volumeCount;
    // A placeholder's flags are replaced whole, not added to.
    if (isPlaceholder)
        record.flags = FileRecord::placeholder | FileRecord::longName;
    if (!setRecordName(catalogue, parent, record, name))
        return std::nullopt;
    // Written at the uncounted slot, which exists because the last counting step kept room one
    // past the count.
    catalogue.fileRecords[number] = record;
    if (!addFileRecord(catalogue, parent, isPlaceholder))
        return std::nullopt;
    return number;
}

void CatalogueAppender::dropMembersAfter(quint32 archive)
{
    if (catalogue.fileRecordCount <= archive + 1)
        return;
    for (quint32 i = archive + 1; i < catalogue.fileRecordCount; ++i) {
        // realFileCount drops only for dropped non-placeholders, matching how addFileRecord
        // counted them.
        if (!catalogue.fileRecords[i].isPlaceholder())
            --catalogue.realFileCount;
        catalogue.texts.release(catalogue.fileRecords[i]);
    }
    catalogue.fileRecordCount = archive + 1;
    catalogue.noteRecordsChanged();
    catalogue.reclaimTextSpace();
}

void CatalogueAppender::endVolume()
{
    ++catalogue.volumeCount;
}

void CatalogueAppender::abandonVolume()
{
    // The texts of every record added since beginVolume are released before the count drops below
    // them.
    for (quint32 i = recordsAtBegin; i < catalogue.fileRecordCount; ++i)
        catalogue.texts.release(catalogue.fileRecords[i]);
    catalogue.fileRecordCount = recordsAtBegin;
    catalogue.realFileCount = realFilesAtBegin;
    catalogue.subdirCount = subdirsAtBegin;
    catalogue.subdirPaths.truncate(subdirsAtBegin);
    catalogue.noteRecordsChanged();
    catalogue.reclaimTextSpace();
}
