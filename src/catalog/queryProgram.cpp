/*
 * Decides whether catalogue file records belong to a query's result. QueryProgram lists query
 * codes in evaluation order, together with their patterns and bounds; textSearchProgram and
 * placeholdersOutOfSelection build two common programs. QueryMatcher compiles the program's
 * patterns once, at construction. Its matches() first applies the hide-placeholder and selection
 * rules, then walks the codes in order, sending each one through testPasses to its own field test.
 * matchesFileTypeCategory keeps a per-matcher cache of category bits for each extension it has
 * already tested.
 */
#include "catalog/queryProgram.h"

#include "catalog/catalogStore.h"
#include "catalog/fileTypeTable.h"
#include "catalog/optionValues.h"

#include <algorithm>

namespace {

// How a code's result steers the walk in matches(): a Decisive code sets the outcome and stops the
// walk, a MustPass code can only reject, an AnyOf code can only accept, and None is skipped.
enum class Group { Decisive, MustPass, AnyOf, None };

// Codes not listed here, such as the three selection codes or unknown values, give None, so the
// walk ignores them.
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
    // Folding builds a new string on every call, so the folded path pays for an allocation per
    // test.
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

} // namespace

bool QueryMatcher::anyTextMatches(const FileRecord &record, bool folded) const
{
    // Unlike fieldRule, an empty pattern here fails every record instead of matching empty fields.
    if (program.anyTextPattern.isEmpty())
        return false;
    // Tries the name, comment, category and extra info in that order, and the first hit wins; the
    // subdirectory and disk name are not searched.
    for (const QString *text : {&record.name, &record.comment, &record.category, &record.extraInfo}) {
        if (matchText(patterns.anyText, *text, folded))
            return true;
    }
    return false;
}

bool QueryMatcher::isSelfExtracting(quint32 record) const
{
    // For an archive member, the .exe test applies to its containing archive's name, so every
    // member of an .exe archive counts.
    const FileRecord &subject = store.archiveOrSelf(store.fileRecords[record]);
    if (!subject.name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        return false;
    if (store.fileRecords[record].isArchiveMember())
        return true;
    // A standalone .exe counts only when the next record exists and is an archive member.
    return record + 1 < store.fileRecordCount && store.fileRecords[record + 1].isArchiveMember();
}

bool QueryMatcher::testPasses(int code, quint32 recordNumber)
{
    const FileRecord &record = store.fileRecords[recordNumber];
    // This relies on the folded codes being numbered contiguously, from 22 to 28.
    const bool folded = code >= FoldedFileNameCode && code <= FoldedAnyTextCode;
    switch (code) {
    case FileNameCode:
        // Packed names go through a cheap candidate filter first, and only candidates are matched
        // against the packed UTF-8 name.
        if (namesPacked)
            return nameCandidates.mayMatch(patterns.name, recordNumber)
                && patterns.name.matchesFoldedUtf8(store.nameIndex.name(recordNumber), store.nameIndex.length(recordNumber));
        return matchText(patterns.name, record.name, false);
    case FoldedFileNameCode:
        // The folded name test always reads record.name, even when names are packed.
        return matchText(patterns.name, record.name, true);
    case SubdirCode:
    case FoldedSubdirCode:
        // A member is tested by its archive's subdirectory.
        return matchText(patterns.subdir, store.subdirPathOf(store.archiveOrSelf(record).subdir), folded);
    case DiskNameCode:
    case FoldedDiskNameCode:
        return matchText(patterns.disk, store.volumeNameOf(record.volume), folded);
    case DiskNumberFromCode:
        // numericLabel gives 0 when there are no digits, so "Backup" passes the lower bound only
        // when diskNumberFrom is 0, and "Disk 12b" reads as 12.
        return quint32(numericLabel(store.volumeNameOf(record.volume))) >= program.diskNumberFrom;
    case DiskNumberToCode:
        return quint32(numericLabel(store.volumeNameOf(record.volume))) <= program.diskNumberTo;
    case CommentCode:
    case FoldedCommentCode:
        return fieldRule(program.commentPattern, patterns.comment, record.comment, folded);
    case CategoryCode:
    case FoldedCategoryCode:
        return fieldRule(program.categoryPattern, patterns.category, record.category, folded);
    case ExtraInfoCode:
    case FoldedExtraInfoCode:
        return fieldRule(program.extraPattern, patterns.extra, record.extraInfo, folded);
    case EarliestDateCode:
        // Only Julian days are compared, so the bound's time of day is ignored and any record
        // dated on the earliest day passes.
        return record.date.toJulianDay() >= program.earliest.date().toJulianDay();
    case LatestDateCode:
        return record.date.toJulianDay() <= program.latest.date().toJulianDay();
    case MinSizeCode:
        return record.size >= program.minSize;
    case MaxSizeCode:
        return record.size <= program.maxSize;
    case AnyTextCode:
    case FoldedAnyTextCode:
        return anyTextMatches(record, folded);
    case ArchiveFilesCode:
        // This matches the archive files themselves, never their members.
        return !record.isArchiveMember() && matchesFileTypeCategory(recordNumber, ArchiveCategory);
    case ArchivesAndContentsCode:
    case ArchivesByNameCode: {
        const FileRecord &subject = store.archiveOrSelf(record);
        // A member uses its archive's record number; any other record uses its own.
        const quint32 subjectNumber = &subject == &record ? recordNumber : record.archiveRecord();
        if (code == ArchivesByNameCode && !patterns.archive.matches(subject.name))
            return false;
        return matchesFileTypeCategory(subjectNumber, ArchiveCategory);
    }
    case SelfExtractingCode:
        return isSelfExtracting(recordNumber);
    case FontFilesCode:
        return matchesFileTypeCategory(recordNumber, FontCategory);
    case GraphicsFilesCode:
        return matchesFileTypeCategory(recordNumber, GraphicsCategory);
    case VideoFilesCode:
        return matchesFileTypeCategory(recordNumber, VideoCategory);
    case SoundFilesCode:
        return matchesFileTypeCategory(recordNumber, SoundCategory);
    default:
        return false;
    }
}

void QueryProgram::append(int code)
{
    // The code list is capped at queryCodeCount entries, and further codes are dropped without
    // notice.
    if (codes.size() >= size_t(queryCodeCount))
        return;
    codes.push_back(code);
    // A code out of range is still stored but is not marked used.
    if (code >= 0 && code < queryCodeCount)
        used[size_t(code)] = true;
}

QString searchPattern(const QString &typed)
{
    // An explicit wildcard keeps the text as typed, for example "a?c"; otherwise "abc" becomes
    // "*abc*", a substring search.
    if (typed.contains(QLatin1Char('*')) || typed.contains(QLatin1Char('?')))
        return typed;
    return QLatin1Char('*') + typed + QLatin1Char('*');
}

QueryProgram textSearchProgram(const QString &pattern, bool namesOnly, bool folded, int selectionMode,
                               bool hidePlaceholders)
{
    QueryProgram program;
    program.hidePlaceholders = hidePlaceholders;
    if (namesOnly) {
        program.fileNamePattern = pattern;
        program.append(folded ? FoldedFileNameCode : FileNameCode);
    } else {
        program.anyTextPattern = pattern;
        program.append(folded ? FoldedAnyTextCode : AnyTextCode);
    }
    // A non-zero selectionMode is itself a selection code, appended after the text test.
    if (selectionMode != 0)
        program.append(selectionMode);
    return program;
}

QueryProgram placeholdersOutOfSelection()
{
    QueryProgram program;
    program.hidePlaceholders = true;
    // No test code follows, so matches() leaves the walk undecided with no AnyOf failure and
    // returns true for every selected record that is not a placeholder.
    program.append(PickFromSelectionCode);
    return program;
}

QueryMatcher::QueryMatcher(const Catalogue &records, const QueryProgram &query, bool packedNames)
    : store(records)
    , program(query)
    , namesPacked(packedNames)
    , nameCandidates(records.nameIndex)
{
    // Every pattern is compiled, including empty ones, even when no code uses it.
    patterns.name = WildcardPattern(program.fileNamePattern);
    patterns.subdir = WildcardPattern(program.subdirPattern);
    patterns.disk = WildcardPattern(program.diskPattern);
    patterns.comment = WildcardPattern(program.commentPattern);
    patterns.category = WildcardPattern(program.categoryPattern);
    patterns.extra = WildcardPattern(program.extraPattern);
    patterns.anyText = WildcardPattern(program.anyTextPattern);
    patterns.archive = WildcardPattern(program.archivePattern);
    // Each matcher gets its own regular-expression objects, with row i matching fileTypeTable row
    // i, which matchesFileTypeCategory depends on.
    for (const FileTypeEntry &entry : fileTypeTable)
        patterns.fileTypes.emplace_back(entry.extensionRegExp.pattern(), entry.extensionRegExp.patternOptions());
}

bool QueryMatcher::matches(quint32 recordNumber)
{
    // The record itself is read only when a rule needs it: a plain name query
    // then touches nothing but the packed names.
    const FileRecord &record = store.fileRecords[recordNumber];
    // Exclude inverts the final result, at the last line.
    const bool exclude = program.used[ExcludeFromSelectionCode];
    if (program.hidePlaceholders && record.isPlaceholder())
        return false;
    // Pick and Exclude both require the record to be selected; Add accepts any selected record
    // without running the tests.
    if (program.used[PickFromSelectionCode] || exclude || program.used[AddToSelectionCode]) {
        const bool selected = record.editFlags & FileRecord::inSelection;
        if ((program.used[PickFromSelectionCode] || exclude) && !selected)
            return false;
        if (program.used[AddToSelectionCode] && selected)
            return true;
    }

    bool match = true;
    bool anyOfFailed = false;
    bool decided = false;
    // The walk stops at the first code that decides.
    for (auto code = program.codes.begin(); code != program.codes.end() && !decided; ++code) {
        switch (groupOf(*code)) {
        case Group::Decisive:
            match = testPasses(*code, recordNumber);
            decided = true;
            break;
        case Group::MustPass:
            if (!testPasses(*code, recordNumber)) {
                match = false;
                decided = true;
            }
            break;
        case Group::AnyOf:
            if (testPasses(*code, recordNumber)) {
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
    // With no decision, the record passes unless an AnyOf code failed. For [MinSize, Font, Sound]
    // with the size passing and Font failing, a passing Sound still accepts the record; if both
    // fail, it is rejected.
    if (!decided)
        match = !anyOfFailed;
    // Here the result is XOR-ed with exclude: a selected record that passes the tests is excluded,
    // and one that fails them is kept.
    return match != exclude;
}

qint32 numericLabel(const QString &text)
{
    int start = 0;
    // This skips to the first digit, then takes that run of digits alone. For example, "Vol 007
    // x3" gives 7.
    while (start < text.size() && !(text[start] >= QLatin1Char('0') && text[start] <= QLatin1Char('9')))
        ++start;
    int end = start;
    while (end < text.size() && text[end] >= QLatin1Char('0') && text[end] <= QLatin1Char('9'))
        ++end;
    bool ok = false;
    const qint32 value = text.midRef(start, end - start).toInt(&ok);
    // An empty run or a value beyond 32 bits fails toInt, giving 0.
    return ok ? value : 0;
}

bool QueryMatcher::matchesFileTypeCategory(quint32 recordNumber, int category)
{
    const FileRecord &record = store.fileRecords[recordNumber];
    const int position = record.extensionPos;
    // A position of 0 means the record has no extension; a position past the name's end is also
    // rejected, before it is used as an offset.
    if (position == 0 || position > record.name.size())
        return false;
    // Borrows the record's characters: no copy unless the extension is new to this thread.
    const QString extension = QString::fromRawData(record.name.constData() + position, record.name.size() - position);
    auto cached = categoriesOfExtension.constFind(extension);
    if (cached == categoriesOfExtension.constEnd()) {
        quint8 categories = 0;
        for (size_t row = 0; row < fileTypeTable.size(); ++row) {
            if (patterns.fileTypes[row].match(extension).hasMatch())
                categories |= quint8(1u << fileTypeTable[row].category);
        }
        // The cache key is a deep copy, because the raw-data string borrows the record's buffer.
        cached = categoriesOfExtension.insert(QString(extension.constData(), extension.size()), categories);
    }
    return *cached & (1u << category);
}

QString foldDiacritics(const QString &text)
{
    // NFKD splits an accented letter into its base letter and combining marks (U+0300 to U+036F),
    // which are then dropped, so "é" becomes "e". The sharp s has no decomposition, which is why
    // it is mapped to "ss" by hand.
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
