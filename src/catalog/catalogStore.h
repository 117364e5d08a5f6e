#pragma once

#include "catalog/fileRecord.h"
#include "catalog/volumeRecord.h"

#include <QString>

#include <vector>

class QObject;

// The in-memory catalogue: process-wide arrays indexed by 32-bit record
// numbers. Each array's length is its capacity; the counts say how many
// entries are in use. While a catalogue is open the slot at each count exists,
// because appenders write the new entry there first and count it afterwards.
extern std::vector<FileRecord> fileRecords;
extern std::vector<quint32> selectionList; // always as long as fileRecords
extern std::vector<VolumeRecord> volumeRecords;
extern std::vector<QString> subdirNames;
extern std::vector<quint32> subdirVolumes;

extern quint32 fileRecordCount;
extern quint32 realFileCount; // records without the placeholder flag
extern quint32 volumeCount;   // 0 = no catalogue loaded
extern quint32 subdirCount;   // includes entry 0, "Root"
extern quint32 selectionCount;

// Factors applied to the increment options at the next growth.
extern quint64 volumeGrowth;
extern quint64 fileGrowth;
extern quint64 subdirGrowth;

extern bool databaseModified;

// Counts changes of record names and record numbers, so caches built from the
// records know when they are stale. Every routine that appends, removes, moves
// or renames records calls noteRecordsChanged().
extern quint64 recordsGeneration;
inline void noteRecordsChanged() { ++recordsGeneration; }

// Per volume, the record number of its volume placeholder, or noPlaceholder.
// The volume table model refills it whenever its own index is stale.
extern std::vector<quint32> volumePlaceholderIndex;
constexpr quint32 noPlaceholder = 0xFFFFFFFFu; // never a record number

// No array ever holds more entries than this.
constexpr quint32 maxCapacity = 2147483647u;

inline quint32 fileCapacity() { return quint32(fileRecords.size()); }
inline quint32 volumeCapacity() { return quint32(volumeRecords.size()); }
inline quint32 subdirCapacity() { return quint32(subdirNames.size()); }

enum class PlaceholderKind { Volume = 8, Subdir = 16 };

// Functions that can fail return true on failure, after telling the user.
void clearDatabase();
bool initDatabase(QObject *parent, quint32 files, quint32 subdirs, quint32 disks);
void addRootSubdir();
bool setMaxVolumes(QObject *parent, quint32 capacity);
bool setMaxFiles(QObject *parent, quint32 capacity);
bool setMaxSubdirs(QObject *parent, quint32 capacity);
bool reserveVolume(QObject *parent);
bool addFileRecord(QObject *parent, bool isPlaceholder);
bool addSubdir(QObject *parent);
void addPlaceholderRecord(quint32 currentSubdir, PlaceholderKind kind);

void selectAllFiles();
void selectAllRecords();
void markSelection();
// Every record, or every file when placeholders are hidden: what "show all" shows.
void selectAllShown(bool hidePlaceholders);

quint16 extensionPosition(const QString &name);

// Checked look-ups for numbers read from records: a number outside the
// arrays (a damaged catalogue) gives an empty text, never a read past them.
const QString &volumeNameOf(quint32 volume);
const QString &subdirPathOf(quint32 subdir);
// A member's archive record, or the record itself (also for a broken link).
const FileRecord &archiveOrSelf(const FileRecord &record);
