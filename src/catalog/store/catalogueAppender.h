#pragma once

#include "catalog/store/catalogStore.h"

#include <optional>

class QObject;

// The one way to append to a catalogue: a volume opens at the slot
// volumeCount, takes subdirectories, files and archive members, and is counted
// by endVolume() or taken back whole by abandonVolume(). A step that fails
// (the catalogue cannot grow; the user has been told) leaves the catalogue as
// it was before the step.
class CatalogueAppender
{
public:
    // parent: the window over any message about memory.
    CatalogueAppender(Catalogue &catalogue, QObject *parent);

    // Makes sure the slot of the next volume exists.
    [[nodiscard]] bool reserveVolume();
    // Stores `volume` in that slot and appends its volume placeholder.
    [[nodiscard]] bool beginVolume(const VolumeRecord &volume);
    // The volume being filled (its files and subdirectories are the caller's to tally).
    VolumeRecord &openVolume();
    // Appends subdirectory `path` of the open volume and its placeholder; its number.
    [[nodiscard]] std::optional<quint32> appendSubdir(const QString &path);
    // Appends a file of the open volume; its record number.
    [[nodiscard]] std::optional<quint32> appendFile(FileRecord record, const QString &name);
    // Appends a member of the archive at record `archive`.
    [[nodiscard]] std::optional<quint32> appendMember(FileRecord record, const QString &name, quint32 archive);
    // Takes back every record after `archive`: the members of a reader that gave up.
    void dropMembersAfter(quint32 archive);
    // Counts the open volume.
    void endVolume();
    // Takes back everything appended since beginVolume().
    void abandonVolume();

private:
    std::optional<quint32> append(FileRecord record, const QString &name, bool isPlaceholder);

    Catalogue &catalogue;
    QObject *parent;
    quint32 recordsAtBegin = 0;
    quint32 realFilesAtBegin = 0;
    quint32 subdirsAtBegin = 0;
};
