#pragma once

#include <QtGlobal>

#include <array>
#include <string_view>

class QCollator;
struct Catalogue;
struct FileRecord;

// A sort program holds up to twelve keys in order of importance.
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

// The keys of a sort, each +1 ascending or -1 descending.
struct SortProgram
{
    std::array<qint32, maxSortKeys> keys{};
    std::array<qint32, maxSortKeys> signs{};
    qint32 keyCount = 0;
    quint32 backupVolume = 0; // the volume that ChosenVolumeFirstKey puts first

    // Appends a key; beyond maxSortKeys keys nothing is added.
    void append(int key, int sign);
};

// A name before its last dot, and after it (empty without a dot).
struct NameParts
{
    std::string_view base;
    std::string_view extension;
};
NameParts splitName(std::string_view name);

// Base names (part 1) or extensions (part 2) through the sort collator; when
// equal, the base names (tiePart 1), the extensions (tiePart 2) or 0.
int compareNameParts(const Catalogue &store, const FileRecord &first, const FileRecord &second, int part, int tiePart);

// Orders file records of a catalogue (record numbers) by a sort program.
class RecordComparator
{
public:
    RecordComparator(const Catalogue &records, const SortProgram &order, const QCollator &texts);

    int operator()(quint32 a, quint32 b) const;
    // The same, from the program's key firstKey on: the keys before it tie.
    int compareFrom(qint32 firstKey, quint32 a, quint32 b) const;

private:
    const Catalogue &store;
    SortProgram program;
    const QCollator &collator;
};
