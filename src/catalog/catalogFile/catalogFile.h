#pragma once

#include "catalog/catalogFile/loadPartSizes.h"

#include <QString>

#include <functional>

class QObject;
struct Catalogue;

// Saves the whole catalogue in the current layout. ".dir" is appended to path
// when it lacks it; a symbolic link is saved, and backed up, where it leads.
// The old file becomes the ".bak" file (when backups are on) only after the
// new one was written completely; a failed save leaves the old file and its
// backup as they were, except that without backups a catalogue in a folder the
// user cannot write is written in place. Returns true on success.
[[nodiscard]] bool writeCatalog(Catalogue &catalogue, QObject *parent, QString &path);

// Loads a catalogue file of any layout, replacing the catalogue in memory or
// merging into it as the user chooses (a merge purges duplicate volumes, see
// purgeDuplicateVolumes). The catalogue's follower is told before its records
// change, and not when the user cancels or the file cannot be opened. Returns
// true on success. `progress`, when given, is told the bytes read of the
// file's size between runs of entries; `parts` says how finely runs of
// entries are shared out between threads.
using LoadProgress = std::function<void(qint64 read, qint64 total)>;
[[nodiscard]] bool readCatalog(Catalogue &catalogue, QObject *parent, const QString &fileName,
                               const LoadProgress &progress = {}, const LoadPartSizes &parts = {});
