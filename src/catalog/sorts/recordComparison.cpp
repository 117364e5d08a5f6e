/*
 * Compares file records of a catalogue key by key for sorting. RecordComparator walks the sort
 * program's keys in order, and each key's comparison gives a signed decision or 0 to pass on to
 * the next key; a pair equal on every key compares 0, so a stable sort keeps it in input order.
 * Name keys split a record's UTF-8 name at its last dot and compare the parts through the
 * collator, and the archive name keys compare what store.archiveOrSelf gives for each record.
 * compareNameParts offers the same name comparison through the sort collator, with a second part
 * to break ties.
 */
#include "catalog/sorts/recordComparison.h"

#include "catalog/collation/collators.h"
#include "catalog/text/numericLabel.h"
#include "catalog/store/catalogStore.h"

#include <QCollator>

namespace {

QString namePart(const Catalogue &store, const FileRecord &record, int part)
{
    const NameParts parts = splitName(store.texts.nameUtf8(record));
    // Part 1 takes the base and any other part the extension; "notes.tar.gz" gives base
    // "notes.tar" and extension "gz".
    const std::string_view text = part == 1 ? parts.base : parts.extension;
    return QString::fromUtf8(text.data(), int(text.size()));
}

int namePartOf(const Catalogue &store, const QCollator &collator, const FileRecord &first, const FileRecord &second,
               int part)
{
    // Any other part ties, so compareNameParts with tiePart 0 ends at 0.
    if (part != 1 && part != 2)
        return 0;
    return collator.compare(namePart(store, first, part), namePart(store, second, part));
}

int sign(bool firstSmaller, int direction)
{
    // With direction -1 (descending) and the first smaller, this gives +1, so the first sorts
    // after.
    return firstSmaller ? -direction : direction;
}

// Empty texts first; otherwise the collator's order. 0 means "next key".
int compareTexts(const QCollator &collator, const QString &first, const QString &second, int direction)
{
    // Since the sign follows direction, empty texts sort first ascending and last descending; two
    // empty texts tie.
    if (first.isEmpty() || second.isEmpty()) {
        if (first.isEmpty() == second.isEmpty())
            return 0;
        return first.isEmpty() ? -direction : direction;
    }
    return collator.compare(first, second) * direction;
}

// Returns a decision for one key, or 0 to go on with the next key.
int compareByKey(const Catalogue &store, const QCollator &collator, int key, int direction, const FileRecord &a, const FileRecord &b)
{
    switch (key) {
    case BaseNameKey:
    case ExtensionKey:
    case ArchiveBaseNameKey:
    case ArchiveExtensionKey:
        // Placeholders come first on the name keys, whatever the direction.
        if (a.isPlaceholder() != b.isPlaceholder())
            return a.isPlaceholder() ? -1 : 1;
        // Two placeholders tie on a name key, leaving the decision to the next key.
        if (a.isPlaceholder())
            return 0;
        if (key == BaseNameKey || key == ExtensionKey)
            return namePartOf(store, collator, a, b, key == BaseNameKey ? 1 : 2) * direction;
        // Neither record is an archive member, so the archive keys tie.
        if (!a.isArchiveMember() && !b.isArchiveMember())
            return 0;
        // In ascending order a record outside an archive comes before an archive member.
        if (a.isArchiveMember() != b.isArchiveMember())
            return b.isArchiveMember() ? -direction : direction;
        return namePartOf(store, collator, store.archiveOrSelf(a), store.archiveOrSelf(b), key == ArchiveBaseNameKey ? 1 : 2)
            * direction;
    case VolumeNameKey:
        return collator.compare(store.volumeNameOf(a.volume), store.volumeNameOf(b.volume)) * direction;
    case NumericLabelKey: {
        // Records of one volume share its label: no need to read it.
        if (a.volume == b.volume)
            return 0;
        // Each comparison across volumes reads both names and parses their labels; equal labels
        // fall through to the next key.
        const qint32 first = numericLabel(store.volumeNameOf(a.volume));
        const qint32 second = numericLabel(store.volumeNameOf(b.volume));
        return first == second ? 0 : sign(first < second, direction);
    }
    case SubdirKey:
        return collator.compare(store.subdirPathOf(store.archiveOrSelf(a).subdir), store.subdirPathOf(store.archiveOrSelf(b).subdir)) * direction;
    case SizeKey:
        return a.size == b.size ? 0 : sign(a.size < b.size, direction);
    // Dates compare by Julian day, and times only decide when the dates match.
    case TimestampKey:
        if (a.date != b.date)
            return sign(a.date.toJulianDay() < b.date.toJulianDay(), direction);
        return a.time == b.time ? 0 : sign(a.time < b.time, direction);
    case CategoryKey:
        return compareTexts(collator, store.texts.text(a, RecordText::category), store.texts.text(b, RecordText::category), direction);
    case CommentKey:
        return compareTexts(collator, store.texts.text(a, RecordText::comment), store.texts.text(b, RecordText::comment), direction);
    case ExtraInfoKey:
        return compareTexts(collator, store.texts.text(a, RecordText::extraInfo), store.texts.text(b, RecordText::extraInfo), direction);
    default:
        return 0;
    }
}

} // namespace

// A key past maxSortKeys is dropped without notice, so append never raises keyCount beyond
// maxSortKeys.
void SortProgram::append(int key, int sign)
{
    if (keyCount >= maxSortKeys)
        return;
    keys[size_t(keyCount)] = key;
    signs[size_t(keyCount++)] = sign;
}

RecordComparator::RecordComparator(const Catalogue &records, const SortProgram &order, const QCollator &texts)
    : store(records)
    , program(order)
    , collator(texts)
{
}

NameParts splitName(std::string_view name)
{
    // The split is at the last dot; ".profile" gives an empty base and extension "profile", and a
    // name with no dot gets an empty extension.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// No direction is applied here, so the result is always ascending.
int compareNameParts(const Catalogue &store, const FileRecord &first, const FileRecord &second, int part, int tiePart)
{
    if (const int result = namePartOf(store, sortCollator(), first, second, part))
        return result;
    return namePartOf(store, sortCollator(), first, second, tiePart);
}

int RecordComparator::operator()(quint32 a, quint32 b) const
{
    return compareFrom(0, a, b);
}

int RecordComparator::compareFrom(qint32 firstKey, quint32 a, quint32 b) const
{
    // Starting past the last key compares equal without reading either record.
    if (firstKey >= program.keyCount)
        return 0;
    const FileRecord &first = store.fileRecords[a];
    const FileRecord &second = store.fileRecords[b];
    // keyCount is a public field, so the loop is also bounded by the array size.
    for (qint32 i = firstKey; i < program.keyCount && i < maxSortKeys; ++i) {
        const int key = program.keys[size_t(i)];
        // This key ignores its sign; when neither record is on the chosen volume the next key
        // decides.
        if (key == ChosenVolumeFirstKey) {
            // The chosen volume first whatever the direction; two records on it are equal at once.
            const bool firstOnIt = store.archiveOrSelf(first).volume == program.backupVolume;
            const bool secondOnIt = store.archiveOrSelf(second).volume == program.backupVolume;
            if (firstOnIt)
                return secondOnIt ? 0 : -1;
            if (secondOnIt)
                return 1;
            continue;
        }
        if (const int result = compareByKey(store, collator, key, program.signs[size_t(i)], first, second))
            return result;
    }
    return 0;
}
