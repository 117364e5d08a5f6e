#pragma once

#include <QRegularExpression>
#include <QString>

#include <array>

// Extraction flags of a file type.
enum ExtractionFlag { ExtractMembers = 1, ExtractComment = 2, ExtractMemberComments = 4 };

enum FileTypeCategory { ArchiveCategory, GraphicsCategory, SelfExtractingCategory, FontCategory, SoundCategory,
                        VideoCategory, FileTypeCategoryCount };

// One file type the indexer can describe.
struct FileTypeEntry
{
    QString label;
    QRegularExpression extensionRegExp; // matched against the upper-cased extension
    QString description;
    int typeId;
    int options;   // extraction flags currently on
    int supported; // extraction flags the type offers
    int category;
};

constexpr int fileTypeCount = 49;
extern std::array<FileTypeEntry, fileTypeCount> fileTypeTable;

// The settings subgroup of each category under ExtractOpts.
QString fileTypeCategoryGroup(int category);
