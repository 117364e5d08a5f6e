#include "catalog/queryProgram.h"

#include "catalog/fileTypeTable.h"
#include "catalog/nameIndex.h"
#include "catalog/optionValues.h"
#include "catalog/programCatalogue.h"

#include <algorithm>

std::array<qint32, queryCodeCount> queryOps{};
qint32 queryOpCount = 0;
std::array<bool, queryCodeCount> queryOpUsed{};
QString queryFileNamePattern;
QString querySubdirPattern;
QString queryDiskPattern;
QString queryCommentPattern;
QString queryCategoryPattern;
QString queryExtraPattern;
QString queryAnyTextPattern;
QString queryArchivePattern;
quint32 queryDiskNumberFrom = 0;
quint32 queryDiskNumberTo = 0;
QDateTime queryEarliest;
QDateTime queryLatest;
quint64 queryMinSize = 0;
quint64 queryMaxSize = 0;
std::vector<QueryRegExps> queryRegExps;

namespace {

// Set while the packed names are current for the prepared query.
bool namesPacked = false;

} // namespace

namespace {

enum class Group { Decisive, MustPass, AnyOf, None };

Group groupOf(int code)
{
    switch (code) {
    case FileNameCode:
    case SubdirCode:
    case DiskNameCode:
    case CommentCode:
    case CategoryCode:
    case ExtraInfoCode:
    case AnyTextCode:
    case ArchiveFilesCode:
    case ArchivesAndContentsCode:
    case ArchivesByNameCode:
    case FoldedFileNameCode:
    case FoldedSubdirCode:
    case FoldedDiskNameCode:
    case FoldedCommentCode:
    case FoldedCategoryCode:
    case FoldedExtraInfoCode:
    case FoldedAnyTextCode:
        return Group::Decisive;
    case DiskNumberFromCode:
    case DiskNumberToCode:
    case EarliestDateCode:
    case LatestDateCode:
    case MinSizeCode:
    case MaxSizeCode:
        return Group::MustPass;
    case SelfExtractingCode:
    case FontFilesCode:
    case GraphicsFilesCode:
    case VideoFilesCode:
    case SoundFilesCode:
        return Group::AnyOf;
    default:
        return Group::None;
    }
}

// Unfolded texts are read in place: a copy would touch the string's shared
// reference count, which every worker thread would then fight over.
bool matchText(const WildcardPattern &pattern, const QString &text, bool folded)
{
    if (folded)
        return pattern.matches(foldDiacritics(text));
    return pattern.matches(text);
}

// Empty pattern: passes exactly the records whose field is empty. Otherwise an
// empty field fails and a set one passes when the pattern matches it.
bool fieldRule(const QString &pattern, const WildcardPattern &compiled, const QString &field, bool folded)
{
    if (pattern.isEmpty())
        return field.isEmpty();
    return !field.isEmpty() && matchText(compiled, field, folded);
}

bool anyTextMatches(const QueryRegExps &patterns, const FileRecord &record, bool folded)
{
    if (queryAnyTextPattern.isEmpty())
        return false;
    for (const QString *text : {&record.name, &record.comment, &record.category, &record.extraInfo}) {
        if (matchText(patterns.anyText, *text, folded))
            return true;
    }
    return false;
}

bool isSelfExtracting(quint32 record)
{
    const FileRecord &subject = catalogue.archiveOrSelf(catalogue.fileRecords[record]);
    if (!subject.name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        return false;
    if (catalogue.fileRecords[record].isArchiveMember())
        return true;
    return record + 1 < catalogue.fileRecordCount && catalogue.fileRecords[record + 1].isArchiveMember();
}

bool testPasses(int code, quint32 recordNumber, int thread)
{
    const QueryRegExps &patterns = queryRegExps[size_t(thread)];
    const FileRecord &record = catalogue.fileRecords[recordNumber];
    const bool folded = code >= FoldedFileNameCode && code <= FoldedAnyTextCode;
    switch (code) {
    case FileNameCode:
        if (namesPacked)
            return patterns.name.matchesFoldedUtf8(nameIndex.name(recordNumber), nameIndex.length(recordNumber));
        return matchText(patterns.name, record.name, false);
    case FoldedFileNameCode:
        return matchText(patterns.name, record.name, true);
    case SubdirCode:
    case FoldedSubdirCode:
        return matchText(patterns.subdir, catalogue.subdirPathOf(catalogue.archiveOrSelf(record).subdir), folded);
    case DiskNameCode:
    case FoldedDiskNameCode:
        return matchText(patterns.disk, catalogue.volumeNameOf(record.volume), folded);
    case DiskNumberFromCode:
        return quint32(numericLabel(catalogue.volumeNameOf(record.volume))) >= queryDiskNumberFrom;
    case DiskNumberToCode:
        return quint32(numericLabel(catalogue.volumeNameOf(record.volume))) <= queryDiskNumberTo;
    case CommentCode:
    case FoldedCommentCode:
        return fieldRule(queryCommentPattern, patterns.comment, record.comment, folded);
    case CategoryCode:
    case FoldedCategoryCode:
        return fieldRule(queryCategoryPattern, patterns.category, record.category, folded);
    case ExtraInfoCode:
    case FoldedExtraInfoCode:
        return fieldRule(queryExtraPattern, patterns.extra, record.extraInfo, folded);
    case EarliestDateCode:
        return record.date.toJulianDay() >= queryEarliest.date().toJulianDay();
    case LatestDateCode:
        return record.date.toJulianDay() <= queryLatest.date().toJulianDay();
    case MinSizeCode:
        return record.size >= queryMinSize;
    case MaxSizeCode:
        return record.size <= queryMaxSize;
    case AnyTextCode:
    case FoldedAnyTextCode:
        return anyTextMatches(patterns, record, folded);
    case ArchiveFilesCode:
        return !record.isArchiveMember() && matchesFileTypeCategory(recordNumber, ArchiveCategory, thread);
    case ArchivesAndContentsCode:
    case ArchivesByNameCode: {
        const FileRecord &subject = catalogue.archiveOrSelf(record);
        const quint32 subjectNumber = &subject == &record ? recordNumber : record.archiveRecord();
        if (code == ArchivesByNameCode && !patterns.archive.matches(subject.name))
            return false;
        return matchesFileTypeCategory(subjectNumber, ArchiveCategory, thread);
    }
    case SelfExtractingCode:
        return isSelfExtracting(recordNumber);
    case FontFilesCode:
        return matchesFileTypeCategory(recordNumber, FontCategory, thread);
    case GraphicsFilesCode:
        return matchesFileTypeCategory(recordNumber, GraphicsCategory, thread);
    case VideoFilesCode:
        return matchesFileTypeCategory(recordNumber, VideoCategory, thread);
    case SoundFilesCode:
        return matchesFileTypeCategory(recordNumber, SoundCategory, thread);
    default:
        return false;
    }
}

} // namespace

void clearQueryProgram()
{
    queryOpCount = 0;
    queryOpUsed.fill(false);
}

void appendQueryCode(int code)
{
    if (queryOpCount >= queryCodeCount)
        return;
    queryOps[size_t(queryOpCount++)] = code;
    if (code >= 0 && code < queryCodeCount)
        queryOpUsed[size_t(code)] = true;
}

void prepareQueryRegExps()
{
    const size_t threads = size_t(std::max(Max_threads.value(), 1));
    queryRegExps.resize(threads);
    for (QueryRegExps &patterns : queryRegExps) {
        patterns.name = WildcardPattern(queryFileNamePattern);
        patterns.subdir = WildcardPattern(querySubdirPattern);
        patterns.disk = WildcardPattern(queryDiskPattern);
        patterns.comment = WildcardPattern(queryCommentPattern);
        patterns.category = WildcardPattern(queryCategoryPattern);
        patterns.extra = WildcardPattern(queryExtraPattern);
        patterns.anyText = WildcardPattern(queryAnyTextPattern);
        patterns.archive = WildcardPattern(queryArchivePattern);
        // Each thread compiles its own copies: a pattern keeps match state of its own.
        patterns.fileTypes.clear();
        for (const FileTypeEntry &entry : fileTypeTable)
            patterns.fileTypes.emplace_back(entry.extensionRegExp.pattern(), entry.extensionRegExp.patternOptions());
        patterns.categoriesOfExtension.clear();
    }
    const bool nameTest = std::find(queryOps.begin(), queryOps.begin() + std::max(queryOpCount, 0), FileNameCode)
        != queryOps.begin() + std::max(queryOpCount, 0);
    namesPacked = nameTest && nameIndex.update();
}

bool recordMatchesQuery(quint32 recordNumber, int thread)
{
    // The record itself is read only when a rule needs it: a plain name query
    // then touches nothing but the packed names.
    const FileRecord &record = catalogue.fileRecords[recordNumber];
    const bool exclude = queryOpUsed[ExcludeFromSelectionCode];
    if (hideVolSubdirRecords && record.isPlaceholder())
        return false;
    if (queryOpUsed[PickFromSelectionCode] || exclude || queryOpUsed[AddToSelectionCode]) {
        const bool selected = record.editFlags & FileRecord::inSelection;
        if ((queryOpUsed[PickFromSelectionCode] || exclude) && !selected)
            return false;
        if (queryOpUsed[AddToSelectionCode] && selected)
            return true;
    }

    bool match = true;
    bool anyOfFailed = false;
    bool decided = false;
    for (qint32 i = 0; i < queryOpCount && !decided; ++i) {
        const int code = queryOps[size_t(i)];
        switch (groupOf(code)) {
        case Group::Decisive:
            match = testPasses(code, recordNumber, thread);
            decided = true;
            break;
        case Group::MustPass:
            if (!testPasses(code, recordNumber, thread)) {
                match = false;
                decided = true;
            }
            break;
        case Group::AnyOf:
            if (testPasses(code, recordNumber, thread)) {
                match = true;
                decided = true;
            } else {
                anyOfFailed = true;
            }
            break;
        case Group::None:
            break;
        }
    }
    if (!decided)
        match = !anyOfFailed;
    return match != exclude;
}

qint32 numericLabel(const QString &text)
{
    int start = 0;
    while (start < text.size() && !(text[start] >= QLatin1Char('0') && text[start] <= QLatin1Char('9')))
        ++start;
    int end = start;
    while (end < text.size() && text[end] >= QLatin1Char('0') && text[end] <= QLatin1Char('9'))
        ++end;
    bool ok = false;
    const qint32 value = text.midRef(start, end - start).toInt(&ok);
    return ok ? value : 0;
}

bool matchesFileTypeCategory(quint32 recordNumber, int category, int thread)
{
    QueryRegExps &patterns = queryRegExps[size_t(thread)];
    const FileRecord &record = catalogue.fileRecords[recordNumber];
    const int position = record.extensionPos;
    if (position == 0 || position > record.name.size())
        return false;
    // Borrows the record's characters: no copy unless the extension is new to this thread.
    const QString extension = QString::fromRawData(record.name.constData() + position, record.name.size() - position);
    auto cached = patterns.categoriesOfExtension.constFind(extension);
    if (cached == patterns.categoriesOfExtension.constEnd()) {
        quint8 categories = 0;
        for (size_t row = 0; row < fileTypeTable.size(); ++row) {
            if (patterns.fileTypes[row].match(extension).hasMatch())
                categories |= quint8(1u << fileTypeTable[row].category);
        }
        cached = patterns.categoriesOfExtension.insert(QString(extension.constData(), extension.size()), categories);
    }
    return *cached & (1u << category);
}

QString foldDiacritics(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const ushort code = c.unicode();
        if (code >= 0x0300 && code <= 0x036F)
            continue;
        if (code == 0x00DF)
            folded += QLatin1String("ss");
        else
            folded += c;
    }
    return folded;
}
