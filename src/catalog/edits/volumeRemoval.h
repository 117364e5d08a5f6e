#pragma once

#include <QString>

class QObject;
struct Catalogue;

// Removes the first volume at or after firstVolume with exactly this name,
// with its records and subdirectories, renumbering everything behind it.
// Returns false when there is no such volume.
[[nodiscard]] bool removeVolume(Catalogue &catalogue, QObject *parent, const QString &name, quint32 firstVolume);

// What a removal took away, counted from the entries themselves.
struct RemovedEntries
{
    quint32 realFiles = 0; // records without the placeholder flag
    quint32 subdirs = 0;
};
// Removes volume v (below volumeCount) as removeVolume() does.
RemovedEntries removeVolumeAt(Catalogue &catalogue, quint32 v);

// Keeps one volume of each group of equally named volumes: the most recently
// indexed, then the one with most files, then the lowest number.
void purgeDuplicateVolumes(Catalogue &catalogue, QObject *parent, bool silent);
