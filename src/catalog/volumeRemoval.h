#pragma once

#include <QString>

class QObject;

// Removes the first volume at or after firstVolume with exactly this name,
// with its records and subdirectories, renumbering everything behind it.
// Returns false when there is no such volume.
bool removeVolume(QObject *parent, const QString &name, quint32 firstVolume);

// Keeps one volume of each group of equally named volumes: the most recently
// indexed, then the one with most files, then the lowest number.
void purgeDuplicateVolumes(QObject *parent, bool silent);
