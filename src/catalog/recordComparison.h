#pragma once

#include <QtGlobal>

#include <array>

struct FileRecord;

// The current sort program: up to twelve keys in order of importance, each
// +1 ascending or -1 descending.
constexpr int maxSortKeys = 12;

enum SortKey {
    BaseNameKey = 1,
    ExtensionKey = 2,
    VolumeNameKey = 3,
    SubdirKey = 4,
    SizeKey = 5,
    TimestampKey = 6,
    CategoryKey = 7,
    CommentKey = 8,
    ExtraInfoKey = 9,
    ArchiveBaseNameKey = 10,
    ArchiveExtensionKey = 11,
    ChosenVolumeFirstKey = 12,
    NumericLabelKey = 13, // the number in the volume's name, as the range query reads it
};

extern std::array<qint32, maxSortKeys> sortKeys;
extern std::array<qint32, maxSortKeys> sortSigns;
extern qint32 sortKeyCount;
extern quint32 backupVolume; // the volume that ChosenVolumeFirstKey puts first

// Base names (part 1) or extensions (part 2) through the sort collator; when
// equal, the base names (tiePart 1), the extensions (tiePart 2) or 0.
int compareNameParts(const FileRecord &first, const FileRecord &second, int part, int tiePart);

// Orders file records a and b (record numbers) by the sort program.
int compareFiles(quint32 a, quint32 b);
