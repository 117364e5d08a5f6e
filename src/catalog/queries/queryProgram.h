#pragma once

#include "catalog/queries/asciiRunScan.h"
#include "catalog/queries/wildcardPattern.h"
#include "catalog/store/fileRecord.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

struct Catalogue;

// The codes of a query program.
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

// A query: codes in evaluation order (selection-mode codes among them) with
// the patterns and bounds they read. Each query dialog builds one and hands
// it to the query driver.
struct QueryProgram
{
    std::vector<qint32> codes;
    std::array<bool, queryCodeCount> used{};
    QString fileNamePattern;
    QString subdirPattern;
    QString diskPattern;
    QString commentPattern;
    QString categoryPattern;
    QString extraPattern;
    QString anyTextPattern;
    QString archivePattern;
    quint32 diskNumberFrom = 0;
    quint32 diskNumberTo = 0;
    QDateTime earliest;
    QDateTime latest;
    quint64 minSize = 0;
    quint64 maxSize = 0;
    bool hidePlaceholders = false; // volume and directory placeholders never kept

    // Appends a code and marks it used; beyond queryCodeCount codes nothing is added.
    void append(int code);
};

// The name code (FileNameCode or FoldedFileNameCode) whose test every record
// the program keeps has passed, or 0 when a record may be kept without it.
int requiredNameCode(const QueryProgram &program);

// The pattern of a typed search text: "*text*" unless it holds a wildcard.
QString searchPattern(const QString &typed);

// A search for `pattern` in names only or in names and the three texts,
// combined with the selection as `selectionMode` says (0 for a new selection,
// else PickFromSelectionCode, AddToSelectionCode or ExcludeFromSelectionCode).
QueryProgram textSearchProgram(const QString &pattern, bool namesOnly, bool folded, int selectionMode,
                               bool hidePlaceholders);

// Keeps the selected records that are not placeholders.
QueryProgram placeholdersOutOfSelection();

// A program's patterns, compiled.
struct QueryRegExps
{
    WildcardPattern name, subdir, disk, comment, category, extra, anyText, archive;
    std::vector<QRegularExpression> fileTypes; // one per row of the file-type table
};

// A program's patterns compiled for one worker thread, with the test of one
// record. Each worker has its own: a compiled pattern keeps match state.
class QueryMatcher
{
public:
    QueryMatcher(const Catalogue &records, const QueryProgram &query);

    // Whether file record `record` belongs to the result of the query.
    bool matches(quint32 record);

    // Whether the record's own extension is one of a category's file types.
    bool matchesFileTypeCategory(quint32 record, int category);

    QueryRegExps patterns;

private:
    bool testPasses(int code, quint32 record);
    // False only when a name in UTF-8, not yet folded, cannot match the name
    // pattern: most names are turned away here, before any folding.
    static bool nameMayMatch(const std::optional<AsciiRunScan> &prefilter, std::string_view name);
    bool matchText(const WildcardPattern &pattern, std::string_view text, bool folded);
    // Empty pattern: passes exactly the records whose field is empty.
    // Otherwise an empty field fails and a set one passes when the pattern
    // matches it.
    bool fieldRule(const QString &pattern, const WildcardPattern &compiled, std::string_view field, bool folded);
    bool anyTextMatches(const FileRecord &record, bool folded);
    bool isSelfExtracting(quint32 record) const;
    // The numeric label of a volume's name, read once per query rather than per record.
    quint32 volumeLabel(quint32 volume) const;

    const Catalogue &store;
    const QueryProgram &program;
    // The text being matched, case-folded; kept to spare an allocation per record.
    std::vector<char> foldedText;
    // The first tests of names, before any folding, for the name codes the
    // program uses; none for a pattern without an ASCII run. That of the name
    // code every record kept passes, when there is one, is taken out into
    // requiredNameFilter: it turns most records away before the program's
    // tests are gone through.
    std::optional<AsciiRunScan> nameFilter;
    std::optional<AsciiRunScan> foldedNameFilter;
    std::optional<AsciiRunScan> requiredNameFilter;
    // Categories per extension (UTF-8) already tested: catalogues hold few
    // distinct extensions, and a cache hit costs far less than 49 pattern
    // searches.
    QHash<QByteArray, quint8> categoriesOfExtension;
    // Numeric labels by volume number, filled when the program tests them.
    std::vector<quint32> volumeLabels;
};

// Compatibility decomposition, combining marks removed, sharp s as "ss".
QString foldDiacritics(const QString &text);
