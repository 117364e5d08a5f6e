#pragma once

#include "catalog/wildcardPattern.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QString>

#include <array>
#include <vector>

// The current query: codes in evaluation order with their patterns and
// bounds. A query dialog fills it, then runs the query driver.
constexpr int queryCodeCount = 39;

enum QueryCode {
    FileNameCode = 1,
    SubdirCode = 2,
    DiskNameCode = 3,
    DiskNumberFromCode = 8,
    DiskNumberToCode = 9,
    CommentCode = 10,
    CategoryCode = 11,
    ExtraInfoCode = 12,
    EarliestDateCode = 13,
    LatestDateCode = 14,
    MinSizeCode = 15,
    MaxSizeCode = 16,
    AnyTextCode = 18,
    ArchiveFilesCode = 19,
    ArchivesAndContentsCode = 20,
    ArchivesByNameCode = 21,
    FoldedFileNameCode = 22,
    FoldedSubdirCode = 23,
    FoldedDiskNameCode = 24,
    FoldedCommentCode = 25,
    FoldedCategoryCode = 26,
    FoldedExtraInfoCode = 27,
    FoldedAnyTextCode = 28,
    SelfExtractingCode = 29,
    FontFilesCode = 30,
    GraphicsFilesCode = 31,
    VideoFilesCode = 32,
    SoundFilesCode = 33,
    PickFromSelectionCode = 36,
    AddToSelectionCode = 37,
    ExcludeFromSelectionCode = 38,
};

extern std::array<qint32, queryCodeCount> queryOps;
extern qint32 queryOpCount;
extern std::array<bool, queryCodeCount> queryOpUsed;
extern QString queryFileNamePattern;
extern QString querySubdirPattern;
extern QString queryDiskPattern;
extern QString queryCommentPattern;
extern QString queryCategoryPattern;
extern QString queryExtraPattern;
extern QString queryAnyTextPattern;
extern QString queryArchivePattern;
extern quint32 queryDiskNumberFrom;
extern quint32 queryDiskNumberTo;
extern QDateTime queryEarliest;
extern QDateTime queryLatest;
extern quint64 queryMinSize;
extern quint64 queryMaxSize;

// Empties the code list and the used marks, before a dialog fills the program.
void clearQueryProgram();
// Appends a code and marks it used.
void appendQueryCode(int code);

// The compiled patterns, one set per possible worker thread (element t is
// touched only by worker t).
struct QueryRegExps
{
    WildcardPattern name, subdir, disk, comment, category, extra, anyText, archive;
    std::vector<QRegularExpression> fileTypes; // one per row of the file-type table
    // Categories per extension already tested: catalogues hold few distinct
    // extensions, and a cache hit costs far less than 49 pattern searches.
    QHash<QString, quint8> categoriesOfExtension;
};
extern std::vector<QueryRegExps> queryRegExps;

// Compiles the program's patterns for Max_threads workers.
void prepareQueryRegExps();

// Whether file record `record` belongs to the result of the current query,
// using the compiled patterns of worker `thread`.
bool recordMatchesQuery(quint32 record, int thread);

// The first run of decimal digits in the text, 0 when none fits 32 bits.
qint32 numericLabel(const QString &text);

// Whether the record's own extension is one of a category's file types.
bool matchesFileTypeCategory(quint32 record, int category, int thread);

// Compatibility decomposition, combining marks removed, sharp s as "ss".
QString foldDiacritics(const QString &text);
