#pragma once

#include <QRegularExpression>
#include <QString>

#include <iterator>

// Extraction flags of a file type.
enum ExtractionFlag { ExtractMembers = 1, ExtractComment = 2, ExtractMemberComments = 4 };
constexpr int allExtractionFlags = ExtractMembers | ExtractComment | ExtractMemberComments;

enum FileTypeCategory { ArchiveCategory, GraphicsCategory, SelfExtractingCategory, FontCategory, SoundCategory,
                        VideoCategory, FileTypeCategoryCount };

// A file type's id is its row number in the table.
enum class FileTypeId {
#define FILE_FORMAT(id, ...) id,
#include "catalog/fileTypes/fileFormatRows.h"
#undef FILE_FORMAT
};

// One file type the indexer can describe.
struct FileFormat
{
    FileTypeId id;
    const char *label;
    const char *pattern; // matched against the upper-cased extension, case-insensitively
    const char *description; // null: none
    int supported; // extraction flags the type offers
    int defaults;  // extraction flags on until the user chooses
    FileTypeCategory category;
};

inline constexpr FileFormat fileFormats[] = {
#define FILE_FORMAT(id, label, pattern, description, supported, defaults, category, reader) \
    {FileTypeId::id, label, pattern, description, supported, defaults, category},
#include "catalog/fileTypes/fileFormatRows.h"
#undef FILE_FORMAT
};

constexpr int fileTypeCount = int(std::size(fileFormats));

constexpr bool fileFormatRowsAreWellFormed()
{
    for (int row = 0; row < fileTypeCount; ++row) {
        const FileFormat &format = fileFormats[row];
        if (int(format.id) != row || (format.supported & ~allExtractionFlags) != 0
            || (format.defaults & ~format.supported) != 0 || format.category < 0
            || format.category >= FileTypeCategoryCount || !format.label || !format.pattern)
            return false;
    }
    return true;
}
static_assert(fileFormatRowsAreWellFormed(),
              "every file type stands at its id's row, offers only known flags, is on by default only where it "
              "offers them, and has a category, a label and a pattern");

inline QString fileTypeLabel(int row)
{
    return QString::fromLatin1(fileFormats[row].label);
}

// The row's description in the user's language, or empty.
QString fileTypeDescription(int row);

// The row's extension pattern, compiled once for the whole program.
const QRegularExpression &fileTypePattern(int row);

// The settings subgroup of each category under ExtractOpts.
QString fileTypeCategoryGroup(int category);
