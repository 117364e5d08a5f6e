/*
 * Builds query programs and tests catalogue records against them, one record at a time. A
 * QueryProgram is a list of codes plus the patterns and bounds those codes read; textSearchProgram
 * and placeholdersOutOfSelection fill one in. QueryMatcher compiles the patterns once. Its
 * matches() applies a required name pre-filter, the placeholder rule and the selection mode, then
 * walks the codes in order, and each code's group decides whether the walk stops. The folded-text
 * buffer and the extension cache change during matching, so a matcher serves one thread.
 */
#include "catalog/queries/queryProgram.h"

#include "catalog/fileTypes/fileTypeTable.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/namePrefilter.h"
#include "catalog/text/numericLabel.h"
#include "catalog/store/catalogStore.h"

#include <algorithm>
#include <utility>

namespace {

// How a code's result steers the walk in matches(). A Decisive code's result is final. A MustPass
// code ends the walk only when it fails, and an AnyOf code ends it only when it passes. None
// codes, the selection modes among them, are skipped.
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
bool matchQString(const WildcardPattern &pattern, const QString &text, bool folded)
{
    if (folded)
        return pattern.matches(foldDiacritics(text));
    return pattern.matches(text);
}

// A volume name picked from the list is also used as a pattern ("Disk*" keeps
// Disk2 too), yet it must always keep its own volume: "Backup [2020]" as a
// pattern matches "Backup 2" only.
bool volumeNameMatches(const WildcardPattern &pattern, const QString &picked, const QString &name, bool folded)
{
    const bool same = folded ? foldDiacritics(name).compare(foldDiacritics(picked), Qt::CaseInsensitive) == 0
                             : name.compare(picked, Qt::CaseInsensitive) == 0;
    return same || matchQString(pattern, name, folded);
}

// Bytes of 0x80 and above belong to multi-byte UTF-8 sequences, and one of them sends the whole
// text the slow way.
bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

// The text case-folded into `folded`, as the patterns compare it; ASCII, the
// usual case, without going through UTF-16.
void foldUtf8(std::string_view text, std::vector<char> &folded)
{
    folded.clear();
    if (!isAscii(text)) {
        appendFoldedUtf8(QString::fromUtf8(text.data(), int(text.size())), folded);
        return;
    }
    // On the ASCII path only A–Z change, so "Readme.TXT" becomes "readme.txt" at the same length.
    folded.resize(text.size());
    std::transform(text.begin(), text.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; });
}

} // namespace

// Here folded means diacritic folding: that path decodes to UTF-16 and strips marks on every call.
// The plain path only case-folds into the reused foldedText buffer and matches the UTF-8 bytes
// directly.
bool QueryMatcher::matchText(const WildcardPattern &pattern, std::string_view text, bool folded)
{
    if (folded)
        return pattern.matches(foldDiacritics(QString::fromUtf8(text.data(), int(text.size()))));
    foldUtf8(text, foldedText);
    return pattern.matchesFoldedUtf8(foldedText.data(), int(foldedText.size()));
}

bool QueryMatcher::fieldRule(const QString &pattern, const WildcardPattern &compiled, std::string_view field,
                             bool folded)
{
    if (pattern.isEmpty())
        return field.empty();
    return !field.empty() && matchText(compiled, field, folded);
}


// An empty any-text pattern keeps nothing, unlike fieldRule's empty pattern. The name is tried
// first, then the comment, category and extra info, stopping at the first match.
bool QueryMatcher::anyTextMatches(const FileRecord &record, bool folded)
{
    if (program.anyTextPattern.isEmpty())
        return false;
    const TextStore &texts = store.texts;
    return matchText(patterns.anyText, texts.nameUtf8(record), folded)
        || matchText(patterns.anyText, texts.textUtf8(record, RecordText::comment), folded)
        || matchText(patterns.anyText, texts.textUtf8(record, RecordText::category), folded)
        || matchText(patterns.anyText, texts.textUtf8(record, RecordText::extraInfo), folded);
}

// The ".exe" test, case-insensitive, is on the archive's name for a member and on the record's own
// name otherwise. A member of such an archive passes. The record itself passes only when the
// record right after it is an archive member.
bool QueryMatcher::isSelfExtracting(quint32 record) const
{
    const std::string_view name = store.texts.nameUtf8(store.archiveOrSelf(store.fileRecords[record]));
    if (name.size() < 4 || qstrnicmp(name.data() + name.size() - 4, ".exe", 4) != 0)
        return false;
    if (store.fileRecords[record].isArchiveMember())
        return true;
    return record + 1 < store.fileRecordCount && store.fileRecords[record + 1].isArchiveMember();
}

bool QueryMatcher::testPasses(int code, quint32 recordNumber)
{
    const FileRecord &record = store.fileRecords[recordNumber];
    // The folded codes 22 to 28 are contiguous, so one range test covers all seven; a plain code
    // sharing a case with its folded twin gets false.
    const bool folded = code >= FoldedFileNameCode && code <= FoldedAnyTextCode;
    switch (code) {
    case FileNameCode: {
        const std::string_view name = store.texts.nameUtf8(record);
        // When the constructor moved this filter into requiredNameFilter, nameFilter is empty here
        // and nameMayMatch lets every name through.
        return nameMayMatch(nameFilter, name) && matchText(patterns.name, name, false);
    }
    case FoldedFileNameCode: {
        const std::string_view name = store.texts.nameUtf8(record);
        return nameMayMatch(foldedNameFilter, name) && matchText(patterns.name, name, true);
    }
    case SubdirCode:
    case FoldedSubdirCode:
        return matchText(patterns.subdir, store.subdirPathUtf8(store.archiveOrSelf(record).subdir), folded);
    case DiskNameCode:
    case FoldedDiskNameCode:
        return volumeNameMatches(patterns.disk, program.diskPattern, store.volumeNameOf(record.volume), folded);
    case DiskNumberFromCode:
        // Compares the number read from the volume's name, not the volume index.
        return volumeLabel(record.volume) >= program.diskNumberFrom;
    case DiskNumberToCode:
        return volumeLabel(record.volume) <= program.diskNumberTo;
    case CommentCode:
    case FoldedCommentCode:
        return fieldRule(program.commentPattern, patterns.comment, store.texts.textUtf8(record, RecordText::comment), folded);
    case CategoryCode:
    case FoldedCategoryCode:
        return fieldRule(program.categoryPattern, patterns.category, store.texts.textUtf8(record, RecordText::category), folded);
    case ExtraInfoCode:
    case FoldedExtraInfoCode:
        return fieldRule(program.extraPattern, patterns.extra, store.texts.textUtf8(record, RecordText::extraInfo), folded);
    case EarliestDateCode:
        // Only the day is compared: a latest bound at noon still keeps files from that evening.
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
        return !record.isArchiveMember() && matchesFileTypeCategory(recordNumber, ArchiveCategory);
    case ArchivesAndContentsCode:
    case ArchivesByNameCode: {
        // For a member, the subject is its archive, numbered by archiveRecord(). For any other
        // record the subject is the record itself, recognised by comparing addresses.
        const FileRecord &subject = store.archiveOrSelf(record);
        const quint32 subjectNumber = &subject == &record ? recordNumber : record.archiveRecord();
        // ArchivesByNameCode also needs the archive's own name to match the archive pattern,
        // matched without diacritic folding.
        if (code == ArchivesByNameCode && !matchText(patterns.archive, store.texts.nameUtf8(subject), false))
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
    if (codes.size() >= size_t(queryCodeCount))
        return;
    codes.push_back(code);
    // Codes outside 0 to queryCodeCount-1 are still stored but never marked in used.
    if (code >= 0 && code < queryCodeCount)
        used[size_t(code)] = true;
}

// Add and Exclude rule out a required name: Add keeps selected records untested, and Exclude keeps
// records that fail. Otherwise a name code reached after only must-pass and None codes decides the
// walk. A record gets there only by passing what came before, so every kept record passed it.
// Example: [MinSize, FileName] gives FileNameCode, while [Font, FileName] gives 0 because Font
// alone can keep a record.
int requiredNameCode(const QueryProgram &program)
{
    if (program.used[AddToSelectionCode] || program.used[ExcludeFromSelectionCode])
        return 0;
    // Only must-pass codes may come first: they can only turn records away.
    for (const qint32 code : program.codes) {
        if (code == FileNameCode || code == FoldedFileNameCode)
            return code;
        const Group group = groupOf(code);
        if (group != Group::MustPass && group != Group::None)
            return 0;
    }
    return 0;
}

// "report" becomes "*report*", while "rep?rt" and "*.txt" are used as typed.
QString searchPattern(const QString &typed)
{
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
    // The selection code's place in codes does not matter: matches() reads selection modes from
    // used, and the walk skips them.
    if (selectionMode != 0)
        program.append(selectionMode);
    return program;
}

// With no test codes the walk decides nothing and keeps every record. The result is the selection
// minus the placeholders that hidePlaceholders drops.
QueryProgram placeholdersOutOfSelection()
{
    QueryProgram program;
    program.hidePlaceholders = true;
    program.append(PickFromSelectionCode);
    return program;
}

QueryMatcher::QueryMatcher(const Catalogue &records, const QueryProgram &query)
    : store(records)
    , program(query)
{
    patterns.name = WildcardPattern(program.fileNamePattern);
    patterns.subdir = WildcardPattern(program.subdirPattern);
    patterns.disk = WildcardPattern(program.diskPattern);
    patterns.comment = WildcardPattern(program.commentPattern);
    patterns.category = WildcardPattern(program.categoryPattern);
    patterns.extra = WildcardPattern(program.extraPattern);
    patterns.anyText = WildcardPattern(program.anyTextPattern);
    patterns.archive = WildcardPattern(program.archivePattern);
    // One expression per file-type row, in row order, so matchesFileTypeCategory can index them by
    // row.
    for (int row = 0; row < fileTypeCount; ++row)
        patterns.fileTypes.push_back(fileTypePattern(row));
    const auto testsLabel = [](qint32 code) { return code == DiskNumberFromCode || code == DiskNumberToCode; };
    // Labels are parsed from every volume name up front only when a disk-number bound is tested;
    // otherwise volumeLabels stays empty.
    if (std::any_of(program.codes.begin(), program.codes.end(), testsLabel)) {
        volumeLabels.reserve(store.volumeCount);
        for (quint32 volume = 0; volume < store.volumeCount; ++volume)
            volumeLabels.push_back(quint32(numericLabel(store.volumeNameOf(volume))));
    }
    if (program.used[FileNameCode])
        nameFilter = namePrefilter(patterns.name, false);
    if (program.used[FoldedFileNameCode])
        foldedNameFilter = namePrefilter(patterns.name, true);
    // The name code that every record kept passes (see requiredNameCode())
    // has its pre-filter run before the program's tests, not among them.
    const int nameCode = requiredNameCode(program);
    if (nameCode != 0)
        requiredNameFilter = std::exchange(nameCode == FileNameCode ? nameFilter : foldedNameFilter, std::nullopt);
}

quint32 QueryMatcher::volumeLabel(quint32 volume) const
{
    // A volume number out of range has no name, so no digits.
    return volume < volumeLabels.size() ? volumeLabels[volume] : 0;
}

bool QueryMatcher::nameMayMatch(const std::optional<AsciiRunScan> &prefilter, std::string_view name)
{
    return !prefilter || prefilter->holds(name.data(), name.data() + name.size());
}

bool QueryMatcher::matches(quint32 recordNumber)
{
    const FileRecord &record = store.fileRecords[recordNumber];
    // This can run before the placeholder and selection checks because a record it rejects would
    // fail the program's deciding name test anyway.
    if (requiredNameFilter && !nameMayMatch(requiredNameFilter, store.texts.nameUtf8(record)))
        return false;
    const bool exclude = program.used[ExcludeFromSelectionCode];
    if (program.hidePlaceholders && record.isPlaceholder())
        return false;
    // Pick and Exclude consider only selected records. Add keeps every selected record untested
    // and tests only the rest.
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
    // The walk ended without a decision, so the record is kept unless some AnyOf code failed.
    // Example: [Font, Graphics] with both failing drops the record, and [MinSize] when passed
    // keeps it.
    if (!decided)
        match = !anyOfFailed;
    // Exclude inverts the verdict: selected records that match are dropped and the other selected
    // records kept.
    return match != exclude;
}

bool QueryMatcher::matchesFileTypeCategory(quint32 recordNumber, int category)
{
    const std::string_view name = store.texts.nameUtf8(store.fileRecords[recordNumber]);
    // The extension follows the last dot: "a.tar.gz" gives "gz", and a name with no dot is in no
    // category.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    // Borrows the record's bytes: no copy unless the extension is new to this thread.
    const QByteArray extension = QByteArray::fromRawData(name.data() + dot + 1, int(name.size() - dot - 1));
    auto cached = categoriesOfExtension.constFind(extension);
    if (cached == categoriesOfExtension.constEnd()) {
        const QString text = QString::fromUtf8(extension);
        // Each category sets one bit of the quint8, so category numbers must stay below 8.
        quint8 categories = 0;
        for (int row = 0; row < fileTypeCount; ++row) {
            if (patterns.fileTypes[size_t(row)].match(text).hasMatch())
                categories |= quint8(1u << fileFormats[row].category);
        }
        // The key is copied into its own QByteArray because the borrowed bytes belong to the
        // record, not to the hash.
        cached = categoriesOfExtension.insert(QByteArray(extension.constData(), extension.size()), categories);
    }
    return *cached & (1u << category);
}

QString foldDiacritics(const QString &text)
{
    // Compatibility decomposition splits "é" into "e" plus U+0301, which the loop drops. ß has no
    // decomposition, so it is spelled out as "ss".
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
