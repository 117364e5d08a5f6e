// Sorting: the record and volume comparators, the sort plan and the parallel
// sort, which must equal a stable sort for any thread count, and the sort
// through key prefixes, which must equal the full comparison.

#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/sorts/keyedRecordSort.h"
#include "catalog/sorts/parallelSort.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/sorts/volumeComparison.h"
#include "catalog/store/catalogStore.h"
#include "catalog/store/programCatalogue.h"
#include "catalogBuilder.h"
#include "generatedCatalogue.h"
#include "platform/availableMemory.h"
#include "scriptedHost.h"

#include <QtTest>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>
#include <random>

namespace {

// Writes one text field of a record in the shared catalogue and ORs in the matching flag bit, so
// flags set by earlier calls stay set. The text is written through the catalogue's text store, not
// into the record itself.
void setText(quint32 index, RecordText field, FileRecord::Flag flag, const QString &text)
{
    catalogue.texts.setText(catalogue.fileRecords[index], field, text);
    catalogue.fileRecords[index].flags |= flag;
}

// Sets the three values the timestamp and size keys compare. The fixture gives several records the
// same values, so that only the later keys of a sort program can tell them apart.
void stamp(quint32 index, const QDate &date, qint32 time, quint64 size)
{
    catalogue.fileRecords[index].date = date;
    catalogue.fileRecords[index].time = time;
    catalogue.fileRecords[index].size = size;
}

// Four volumes; every record has a name of its own (placeholders "<...>").
void buildSortFixture()
{
    using namespace catalogBuilder;
    // The reference day. Disk10 and Disk9 get the day before it, and the other stamped files get
    // this day.
    const QDate day(2020, 1, 2);
    // start() begins a fresh catalogue. The four volumes are added in this order, and the rows
    // with backup 1 treat Vol B, the second one, as volume 1.
    start();
    beginVolume(QStringLiteral("Vol A"));
    // Passing zdir to addFile puts pack.zip in that directory, while the other files stay at the
    // volume root. That gives the directory key something to compare.
    const quint32 zdir = addDirectory(QStringLiteral("zdir"));
    // b.txt and a.txt match in date, time and size, so a size or timestamp key leaves them tied.
    // a.doc is larger, and early.txt has time -1, which the timestamp rows expect first ascending
    // and last descending.
    stamp(addFile(QStringLiteral("b.txt")), day, 1000, 10);
    stamp(addFile(QStringLiteral("a.txt")), day, 1000, 10);
    stamp(addFile(QStringLiteral("a.doc")), day, 1000, 20);
    stamp(addFile(QStringLiteral("early.txt")), day, -1, 5);
    // Disk10 and Disk9 share date, time and size and differ only in their digits. The natural and
    // plain rows use them to show 9 before 10 and the reverse.
    stamp(addFile(QStringLiteral("Disk10")), day.addDays(-1), 0, 5);
    stamp(addFile(QStringLiteral("Disk9")), day.addDays(-1), 0, 5);
    // pack.zip gets category "alpha". Its members are added m2 before m1, so the member order in
    // the expected rows has to come from the name keys, not from insertion.
    const quint32 pack = addFile(QStringLiteral("pack.zip"), zdir);
    setText(pack, RecordText::category, FileRecord::hasCategory, QStringLiteral("alpha"));
    addMember(QStringLiteral("m2.txt"), pack);
    addMember(QStringLiteral("m1.txt"), pack);
    // abc.zip sits at the root with the single member z.txt. Its name matches ABC.txt on the base
    // name when case is ignored.
    addMember(QStringLiteral("z.txt"), addFile(QStringLiteral("abc.zip")));
    endVolume();
    beginVolume(QStringLiteral("Vol B"));
    // On Vol B, c.txt carries category "beta", which sorts after pack.zip's "alpha". ABC.txt
    // carries the only file comment in this fixture.
    setText(addFile(QStringLiteral("c.txt")), RecordText::category, FileRecord::hasCategory, QStringLiteral("beta"));
    setText(addFile(QStringLiteral("ABC.txt")), RecordText::comment, FileRecord::hasComment, QStringLiteral("hello"));
    endVolume();
    // Vol 12 is added before Vol 9, so both the volume label key and the numeric label key have to
    // reorder them.
    beginVolume(QStringLiteral("Vol 12"));
    addFile(QStringLiteral("d12.txt"));
    endVolume();
    beginVolume(QStringLiteral("Vol 9"));
    addFile(QStringLiteral("d9.txt"));
    endVolume();
}

// Gives the string a record goes by in the row tables. A real record shows its name. A volume
// placeholder (subdir 0) shows the last character of its volume name in angle brackets, e.g. "Vol
// A" gives "<A>". A directory placeholder shows its path, e.g. "<zdir>".
QString label(quint32 index)
{
    const FileRecord &record = catalogue.fileRecords[index];
    if (!record.isPlaceholder())
        return catalogue.texts.name(record);
    if (record.subdir == 0)
        return QLatin1Char('<') + catalogue.volumeRecords[record.volume].name.right(1) + QLatin1Char('>');
    return QLatin1Char('<') + catalogue.subdirPathOf(record.subdir) + QLatin1Char('>');
}

// Looks up each space-separated label by a linear scan and takes the first record that matches.
// qFatal stops the whole run when no record matches, so a mistyped row fails at once instead of
// sorting the wrong records.
std::vector<quint32> recordsNamed(const QString &names)
{
    std::vector<quint32> out;
    for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        quint32 i = 0;
        while (i < catalogue.fileRecordCount && label(i) != name)
            ++i;
        if (i == catalogue.fileRecordCount)
            qFatal("no record is called %s", qPrintable(name));
        out.push_back(i);
    }
    return out;
}

// The inverse of recordsNamed: labels joined with single spaces, so a sorted index list can be
// compared with an expected row string.
QString labelsOf(const std::vector<quint32> &records)
{
    QStringList out;
    for (quint32 index : records)
        out << label(index);
    return out.join(QLatin1Char(' '));
}

// The program under test.
SortProgram sortProgram;

// Keys written "6+ 1- ...": code and direction. The chosen volume stays.
void setSortProgram(const QString &keys)
{
    // Only keyCount is reset, not the whole program, so a backupVolume set before or after this
    // call is kept.
    sortProgram.keyCount = 0;
    // In a token such as "6+", chopped(1) drops the direction and toInt reads the code. A trailing
    // '-' gives -1 and anything else gives +1. "14+" and "0-" yield codes 14 and 0, which the
    // "unknown keys skipped" row expects to decide nothing.
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        sortProgram.append(key.chopped(1).toInt(), key.endsWith(QLatin1Char('-')) ? -1 : 1);
}

// Builds a new comparator on each call from the current sortProgram and collator. Tests call it
// after setSortProgram and setCollation so that it uses those settings.
RecordComparator byProgram()
{
    return RecordComparator(catalogue, sortProgram, sortCollator());
}

// Compares volume numbers under catalogue.volumeOrder, whose type and sign the tests set directly
// before sorting.
VolumeComparator byVolumeSort()
{
    return VolumeComparator(catalogue, catalogue.volumeOrder, sortCollator());
}

// Both globals are written before setUpCollators runs. Ignore_case_sort holds the inverse of the
// caseSensitive argument.
void setCollation(bool natural, bool caseSensitive)
{
    NaturalSort = natural;
    Ignore_case_sort = !caseSensitive;
    setUpCollators();
}

// Maps any comparator result to -1, 0 or 1, so results of any size can be checked against expected
// signs. For example, sign(-42) is 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Antisymmetry, reflexivity and transitivity of a comparator over items 0 .. count-1.
template <typename Compare>
QString orderingProblem(quint32 count, const Compare &compare)
{
    // All count × count results are computed once and cached. The size_t casts keep the product
    // out of quint32 arithmetic before the table is indexed.
    std::vector<int> signs(size_t(count) * count);
    for (quint32 a = 0; a < count; ++a)
        for (quint32 b = 0; b < count; ++b)
            signs[size_t(a) * count + b] = sign(compare(a, b));
    const auto at = [&](quint32 a, quint32 b) { return signs[size_t(a) * count + b]; };
    // First the reflexivity and antisymmetry checks: each item must compare equal to itself, and
    // swapping any pair must negate the sign.
    for (quint32 a = 0; a < count; ++a) {
        if (at(a, a) != 0)
            return QStringLiteral("%1 not equal to itself").arg(a);
        for (quint32 b = 0; b < count; ++b)
            if (at(a, b) != -at(b, a))
                return QStringLiteral("not antisymmetric: %1 %2").arg(a).arg(b);
    }
    // a <= b and b <= c give a <= c, strictly when either step is strict.
    for (quint32 a = 0; a < count; ++a)
        for (quint32 b = 0; b < count; ++b) {
            // Only chains with a ≤ b ≤ c are tested. Pairs going the other way are covered by
            // antisymmetry.
            if (at(a, b) > 0)
                continue;
            for (quint32 c = 0; c < count; ++c) {
                if (at(b, c) > 0)
                    continue;
                // Two equal steps require a == c, and one strict step requires a < c. For example,
                // at(a,b)=0 and at(b,c)=-1 give an expected -1, so a result of 0 or 1 for (a,c) is
                // reported.
                const int expected = at(a, b) < 0 || at(b, c) < 0 ? -1 : 0;
                if (at(a, c) != expected)
                    return QStringLiteral("not transitive: %1 %2 %3 (%4 %5 %6)")
                        .arg(a)
                        .arg(b)
                        .arg(c)
                        .arg(at(a, b))
                        .arg(at(b, c))
                        .arg(at(a, c));
            }
        }
    // An empty string means no violation was found. The test compares it with QString(), so any
    // message shows up in the failure output.
    return QString();
}

// Comparators of plain indices for the sort itself.
std::vector<int> itemKeys;

// Only seven classes, so a few hundred items tie heavily. For example, 3 and 10 compare equal, and
// a stable sort keeps them in input order.
int byRemainder(quint32 a, quint32 b)
{
    return int(a % 7) - int(b % 7);
}

// Orders by the test's itemKeys table, which parallelEqualsStableSort fills with values 0 to 4.
int byItemKey(quint32 a, quint32 b)
{
    return itemKeys[a] < itemKeys[b] ? -1 : (itemKeys[a] > itemKeys[b] ? 1 : 0);
}

// Every pair ties, so any sort that matches a stable sort must leave the input unchanged.
int allEqual(quint32, quint32)
{
    return 0;
}

// A strict total order on the numbers themselves, with no ties. The memory tests check its result
// with std::is_sorted.
int byValue(quint32 a, quint32 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Any name that is not listed falls back to byValue, which the "value" rows rely on.
IndexComparator comparatorNamed(const QString &name)
{
    if (name == QStringLiteral("remainder"))
        return byRemainder;
    if (name == QStringLiteral("key"))
        return byItemKey;
    if (name == QStringLiteral("equal"))
        return allEqual;
    return byValue;
}

// A Fisher–Yates shuffle driven by a seeded std::mt19937, whose output sequence the standard
// fixes. The same seed therefore gives the same input permutation on every run.
std::vector<quint32> shuffled(quint32 count, quint32 seed)
{
    std::vector<quint32> items(count);
    std::iota(items.begin(), items.end(), 0u);
    std::mt19937 random(seed);
    for (quint32 i = count; i > 1; --i)
        std::swap(items[i - 1], items[random() % i]);
    return items;
}

template <typename Compare>
std::vector<quint32> stableSorted(std::vector<quint32> items, const Compare &compare)
{
    // Turns the three-way result into the strict less-than that std::stable_sort needs. Ties keep
    // their input order, and every sort under test must reproduce that order.
    std::stable_sort(items.begin(), items.end(), [compare](quint32 a, quint32 b) { return compare(a, b) < 0; });
    return items;
}

// Six volumes for the volume comparator; v2 has no placeholder when `missing` is set.
void buildVolumeFixture(bool missing = true)
{
    using namespace catalogBuilder;
    // One row of the volume table: name, date indexed, file count, disk size and placeholder
    // category. An empty category leaves the text unset.
    struct Volume
    {
        const char *name;
        QDate indexed;
        quint32 files;
        quint64 diskSize;
        const char *category;
    };
    // Volumes 0, 1 and 5 share name and date, and 1 and 5 also share 12 files and differ only in
    // disk size. Disk10 and Disk9 share a disk size of 700, so several types end in ties that the
    // expected orders break by volume number.
    const Volume volumes[] = {
        {"Backup", QDate(2020, 1, 1), 10, 500, "x"},   {"Backup", QDate(2020, 1, 1), 12, 400, ""},
        {"Backup", QDate(2020, 1, 5), 1, 300, ""},     {"Disk10", QDate(2019, 12, 31), 12, 700, "alpha"},
        {"Disk9", QDate(2020, 1, 2), 3, 700, ""},      {"Backup", QDate(2020, 1, 1), 12, 100, ""},
    };
    start();
    for (const Volume &v : volumes) {
        // beginVolume returns the new volume's number, which the rest of this loop uses to patch
        // that volume's record.
        const quint32 number = beginVolume(QString::fromUtf8(v.name), v.indexed, v.diskSize);
        // Each volume gets one file "f". Its first record, firstFile, is used below as the
        // placeholder whose texts types 7 to 9 read.
        addFile(QStringLiteral("f"));
        // The file count is overwritten with the table value, so the files key sees 10, 12, 1, 12,
        // 3, 12 rather than the real number of records.
        catalogue.volumeRecords[number].files = v.files;
        // Gives subdirectory counts 0, 1, 2, 0, 1, 2, which the "5 directories" row expects as 0 3
        // 1 4 2 5, with ties in number order.
        catalogue.volumeRecords[number].subdirs = number % 3;
        // Gives free bytes 1000, 900, … 500, falling with the volume number, so ascending bytes
        // free yields the numbers in reverse.
        catalogue.volumeRecords[number].bytesFree = 1000 - number * 100;
        const quint32 placeholder = catalogue.volumeRecords[number].firstFile;
        // A category string whose first character is NUL counts as empty, and the text is not set.
        // Only volumes 0 ("x") and 3 ("alpha") get one.
        if (*v.category)
            setText(placeholder, RecordText::category, FileRecord::hasCategory, QString::fromUtf8(v.category));
        if (number == 3)
            setText(placeholder, RecordText::comment, FileRecord::hasComment, QStringLiteral("c"));
        if (number == 4)
            setText(placeholder, RecordText::extraInfo, FileRecord::hasExtraInfo, QStringLiteral("e"));
        endVolume();
    }
    // Starts every entry at noPlaceholder, then links each volume to its firstFile. When missing
    // is true, volume 2 is left out.
    catalogue.volumePlaceholderIndex.assign(catalogue.volumeCount, noPlaceholder);
    for (quint32 v = 0; v < catalogue.volumeCount; ++v)
        if (v != 2 || !missing)
            catalogue.volumePlaceholderIndex[v] = catalogue.volumeRecords[v].firstFile;
}

// Volumes with equal names, dates and counts, placeholders with and without
// texts, and some without a placeholder at all.
void buildManyVolumes(int count, quint32 seed, bool missing)
{
    using namespace catalogBuilder;
    std::mt19937 random(seed);
    // Returns a pseudo-random value from 0 to n-1. All draws come from the one seeded engine, so
    // the seed alone fixes the fixture.
    const auto below = [&](int n) { return int(random() % quint32(n)); };
    // The names include a pair that differs only in case, a digit pair for natural order, an empty
    // name and an accented one, so many volumes tie or nearly tie on the name.
    const QStringList names = {QStringLiteral("Backup"), QStringLiteral("backup"), QStringLiteral("Disk9"),
                               QStringLiteral("Disk10"), QString(), utf8("Ärchiv")};
    // Two of the six texts are empty, so about a third of the placeholder fields stay unset. The
    // rest include a case pair and an accented text.
    const QStringList texts = {QString(), QString(), QStringLiteral("alpha"), QStringLiteral("Beta"),
                               QStringLiteral("beta"), utf8("é")};
    // The catalogue capacities are scaled with count before any volume is added.
    start(quint32(count) * 4 + 10, 10, quint32(count) + 1);
    for (int i = 0; i < count; ++i) {
        const quint32 v = beginVolume(names[below(names.size())], QDate(2020, 1, 1).addDays(below(3)),
                                      quint64(below(3)) * 1000, quint64(below(3)) * 10);
        // Adds between zero and two files to the volume.
        for (int f = below(3); f > 0; --f)
            addFile(QStringLiteral("f"));
        catalogue.volumeRecords[v].subdirs = quint32(below(3));
        const quint32 placeholder = catalogue.volumeRecords[v].firstFile;
        // Each of the three placeholder texts is drawn independently and written only when
        // non-empty, with its flag set.
        for (auto field : {std::make_pair(RecordText::category, FileRecord::hasCategory),
                           std::make_pair(RecordText::comment, FileRecord::hasComment),
                           std::make_pair(RecordText::extraInfo, FileRecord::hasExtraInfo)}) {
            const QString text = texts[below(texts.size())];
            if (!text.isEmpty())
                setText(placeholder, field.first, field.second, text);
        }
        endVolume();
    }
    catalogue.volumePlaceholderIndex.assign(catalogue.volumeCount, noPlaceholder);
    // below(4) is drawn for every volume, so the draw sequence does not depend on missing. With
    // missing set, a volume keeps its placeholder when the draw is non-zero, which happens for
    // three of the four possible values.
    for (quint32 v = 0; v < catalogue.volumeCount; ++v)
        if (below(4) != 0 || !missing)
            catalogue.volumePlaceholderIndex[v] = catalogue.volumeRecords[v].firstFile;
}

// Overwrites some generated records with texts that share more than a key
// prefix holds, differ only in case, accents or numbers far in, are empty,
// end about where a prefix does, or are long enough to fill the memory kept
// for whole keys; and with dates and times outside the usual range.
void addAwkwardRecords()
{
    // A shared opening long enough that names built on it agree for a long stretch before they
    // differ.
    const QString common = QStringLiteral("Holiday pictures from the summer of 2019 part ");
    // Twenty copies of the opening form a name long enough to fill the memory kept for whole keys,
    // as the function comment describes.
    const QString longName = common.repeated(20);
    // The names differ only by a number (9, 10, 010), by case, by an accent or a trailing dot, or
    // they are empty or start or end with a dot.
    QStringList names = {common + QStringLiteral("9.jpg"), common + QStringLiteral("10.jpg"),
                         common + QStringLiteral("010.jpg"), common.toUpper() + QStringLiteral("9.JPG"),
                         utf8("Holiday pictures from the summer of 2019 pärt 9.jpg"), QString(),
                         QStringLiteral(".hidden"), QStringLiteral("x."), common + QStringLiteral("9.jpg."),
                         QStringLiteral("ab.compressed-archive-part-9"), QStringLiteral("ab.compressed-archive-part-10"),
                         QStringLiteral("ab.Compressed-archive-part-9"), longName + QStringLiteral("1.txt"),
                         longName + QStringLiteral("1.TXT"), longName.toUpper() + QStringLiteral("2.txt")};
    // Runs of k or K of length 4 to 9 with short endings, so names end near where a key prefix
    // could end.
    for (int length = 4; length <= 9; ++length)
        names << QString(length, QLatin1Char('k')) + QStringLiteral(".txt") << QString(length, QLatin1Char('K'))
              << QString(length, QLatin1Char('k')) + QStringLiteral("0.t") << QString(length, QLatin1Char('k')) + QStringLiteral(".Txt");
    const QStringList texts = {common + QStringLiteral("a"), common + QStringLiteral("A"), utf8("Holiday pictures é"),
                               common + QStringLiteral("2"), longName + QStringLiteral("a"), longName.toUpper()};
    // A null date, dates far before and far after the usual range, and one ordinary date.
    const QDate dates[] = {QDate(), QDate::fromJulianDay(-(qint64(1) << 36)), QDate::fromJulianDay(qint64(1) << 36),
                           QDate::fromJulianDay((qint64(1) << 35) - 1), QDate(2019, 1, 3)};
    // Times include -1, another negative value, the largest qint32 and 0.
    const qint32 times[] = {-1, -7, 86399999, std::numeric_limits<qint32>::max(), (1 << 28) - 2, 0};
    // Every third record is overwritten. Name, date and time use different divisors so their
    // combinations vary. For example, i = 15 takes names[5] (empty), dates[3] and times[2].
    for (quint32 i = 0; i < catalogue.fileRecordCount; i += 3) {
        FileRecord &record = catalogue.fileRecords[i];
        // Placeholders keep their names. Only real records are renamed.
        if (!record.isPlaceholder())
            catalogue.texts.setName(record, names[int(i / 3 % quint32(names.size()))]);
        record.date = dates[i / 5 % std::size(dates)];
        record.time = times[i / 7 % std::size(times)];
        // Since i steps by 3, comments land on multiples of 6, categories on multiples of 12 and
        // extra information on multiples of 6. Different divisors pick the texts.
        if (i % 2 == 0)
            setText(i, RecordText::comment, FileRecord::hasComment, texts[int(i / 11 % quint32(texts.size()))]);
        if (i % 4 == 0)
            setText(i, RecordText::category, FileRecord::hasCategory, texts[int(i / 13 % quint32(texts.size()))]);
        if (i % 6 == 0)
            setText(i, RecordText::extraInfo, FileRecord::hasExtraInfo, texts[int(i / 17 % quint32(texts.size()))]);
    }
}

} // namespace

class TestSortEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nameParts_data();
    void nameParts();
    void recordOrder_data();
    void recordOrder();
    void chosenVolumeDecidesAtOnce();
    void recordComparatorIsAnOrdering_data();
    void recordComparatorIsAnOrdering();
    void volumeOrder_data();
    void volumeOrder();
    void missingPlaceholder();
    void volumeComparatorIsAnOrdering_data();
    void volumeComparatorIsAnOrdering();

    void sortPlan_data();
    void sortPlan();
    void parallelEqualsStableSort_data();
    void parallelEqualsStableSort();
    void recordSortsOnAnyThreadCount_data();
    void recordSortsOnAnyThreadCount();
    void keyedSortEqualsFullComparison_data();
    void keyedSortEqualsFullComparison();
    void naturalDigitRuns_data();
    void naturalDigitRuns();
    void workspaceKeptUntilCleared();
    void keyedSortWithoutMemory_data();
    void keyedSortWithoutMemory();
    void sortWithoutMemory_data();
    void sortWithoutMemory();
    void binSortWithoutMemory();
    void sortRightAfterCollatorChange();
    void collationInEveryLocale_data();
    void collationInEveryLocale();

private:
    // Created anew for each test in init and destroyed in cleanup. The tests read its messages
    // list to see whether a sort raised the insufficient-memory message.
    std::unique_ptr<ScriptedHost> host;
};

// The collators see the environment's locale: the tests run under C.UTF-8
// and under en_US.UTF-8.
void TestSortEngine::initTestCase()
{
    // Logs the locale, so the output shows which locale's collation the run used.
    qInfo("locale %s", qPrintable(QLocale().name()));
}

void TestSortEngine::init()
{
    // A fresh host gives every test an empty message list.
    host = std::make_unique<ScriptedHost>();
    catalogBuilder::resetWithSmallCapacities();
    // Each test starts with plain, case-ignoring collation, an empty sort program, volume order
    // type 0 with sign 1 and no placeholder index.
    setCollation(false, false);
    sortProgram = SortProgram();
    catalogue.volumeOrder.type = 0;
    catalogue.volumeOrder.sign = 1;
    catalogue.volumePlaceholderIndex.clear();
}

void TestSortEngine::cleanup()
{
    // Undoes the default locale that collationInEveryLocale sets.
    QLocale::setDefault(QLocale::system());
    // A failed check returns from the test early, so the memory cap is also removed here.
    setAvailableMemoryOverride(std::nullopt);
    // Besides the records, this frees the sort workspace, as workspaceKeptUntilCleared checks.
    clearDatabase(catalogue);
    catalogue.volumePlaceholderIndex.clear();
    host.reset();
}

void TestSortEngine::nameParts_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("tiePart");
    // Rows compare first against second on part and then on tiePart. The codes used are 1 for base
    // name, 2 for extension, 3 and 0 for parts that decide nothing, and 0 for no tie.
    QTest::addColumn<int>("expected"); // sign

    QTest::newRow("base names") << "a.txt" << "b.doc" << 1 << 0 << -1;
    QTest::newRow("extensions") << "a.txt" << "b.doc" << 2 << 0 << 1;
    QTest::newRow("equal base, no tie") << "a.txt" << "a.doc" << 1 << 0 << 0;
    QTest::newRow("equal base, extension tie") << "a.txt" << "a.doc" << 1 << 2 << 1;
    QTest::newRow("equal extension, base tie") << "b.txt" << "a.txt" << 2 << 1 << 1;
    // Part 3 leaves b.txt and a.txt equal, and the base tie then puts b after a, giving 1.
    QTest::newRow("other part, base tie") << "b.txt" << "a.txt" << 3 << 1 << 1;
    QTest::newRow("other part, other tie") << "b.txt" << "a.txt" << 0 << 0 << 0;
    // Split at the last dot, both names have base "a.tar", so the base part alone gives 0. The
    // next row compares the extensions gz and bz and gives 1.
    QTest::newRow("last dot splits") << "a.tar.gz" << "a.tar.bz" << 1 << 0 << 0;
    QTest::newRow("last dot, extension") << "a.tar.gz" << "a.tar.bz" << 2 << 0 << 1;
    QTest::newRow("no dot is all base") << "abc" << "abc.x" << 1 << 0 << 0;
    // A name without a dot has an empty extension, which comes before "x".
    QTest::newRow("no dot, empty extension first") << "abc" << "abc.x" << 2 << 0 << -1;
    // "abc." has an empty extension after its dot, the same as "abc", and the base tie finds "abc"
    // on both, so the result is 0.
    QTest::newRow("trailing dot") << "abc." << "abc" << 2 << 1 << 0;
}

// Two files on one volume are compared in both orders, so a row also fails when the result is not
// antisymmetric.
void TestSortEngine::nameParts()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, part);
    QFETCH(int, tiePart);
    QFETCH(int, expected);
    using namespace catalogBuilder;
    start();
    beginVolume(QStringLiteral("V"));
    const quint32 a = addFile(first);
    const quint32 b = addFile(second);
    endVolume();
    QCOMPARE(sign(compareNameParts(catalogue, catalogue.fileRecords[a], catalogue.fileRecords[b], part, tiePart)),
             expected);
    QCOMPARE(sign(compareNameParts(catalogue, catalogue.fileRecords[b], catalogue.fileRecords[a], part, tiePart)),
             -expected);
}

void TestSortEngine::recordOrder_data()
{
    // Each row gives a sort program, input labels, the expected order, collation settings and the
    // chosen (backup) volume. Key codes 1 to 13 are used as the row names describe them.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("natural");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<quint32>("backup");

    const QString timed = QStringLiteral("b.txt a.txt a.doc early.txt");
    QTest::newRow("timestamp, then base and extension") << "6+ 1+ 2+" << timed << "early.txt a.doc a.txt b.txt"
                                                        << false << false << 0u;
    QTest::newRow("timestamp descending: no time last") << "6- 1+ 2+" << timed << "a.doc a.txt b.txt early.txt"
                                                        << false << false << 0u;
    QTest::newRow("size, equal: next key") << "5+ 1+" << "b.txt a.txt" << "a.txt b.txt" << false << false << 0u;
    QTest::newRow("size, equal, no next key") << "5+" << "b.txt a.txt" << "b.txt a.txt" << false << false << 0u;
    QTest::newRow("size descending") << "5-" << "early.txt a.txt a.doc" << "a.doc a.txt early.txt" << false
                                     << false << 0u;
    // Placeholders tie on the name key, rank before real records, and are then ordered by the
    // volume key: <A> before <B>.
    QTest::newRow("placeholders first, ascending") << "1+ 3+" << "<B> b.txt <A> a.txt" << "<A> <B> a.txt b.txt"
                                                   << false << false << 0u;
    QTest::newRow("placeholders first, descending") << "1- 3-" << "<A> a.txt <B> b.txt" << "<B> <A> b.txt a.txt"
                                                    << false << false << 0u;
    // Even under a descending extension key, placeholders come first. <zdir> lies on Vol A, so the
    // ascending volume key puts it before <B>.
    QTest::newRow("placeholders on extension key") << "2- 3+" << "a.txt <B> <zdir>" << "<zdir> <B> a.txt" << false
                                                   << false << 0u;
    QTest::newRow("placeholders first on archive key") << "10- 3-" << "a.txt <A> m1.txt <B>"
                                                       << "<B> <A> m1.txt a.txt" << false << false << 0u;
    QTest::newRow("placeholders equal on name keys") << "1- 2- 10- 11-" << "<zdir> <A>" << "<zdir> <A>" << false
                                                     << false << 0u;
    // a.txt has no category and comes first ascending, then "alpha" (pack.zip) before "beta"
    // (c.txt). The next row reverses this and puts the empty category last.
    QTest::newRow("category ascending: empty first") << "7+" << "c.txt pack.zip a.txt" << "a.txt pack.zip c.txt"
                                                     << false << false << 0u;
    QTest::newRow("category descending: empty last") << "7-" << "a.txt c.txt pack.zip" << "c.txt pack.zip a.txt"
                                                     << false << false << 0u;
    QTest::newRow("comment descending") << "8- 1+" << "b.txt ABC.txt a.txt" << "ABC.txt a.txt b.txt" << false
                                        << false << 0u;
    QTest::newRow("extra information: all empty") << "9+ 1+" << "b.txt a.txt" << "a.txt b.txt" << false << false
                                                  << 0u;
    // Ascending, non-members come first by name. Members follow, grouped by archive in the
    // archives' own order: z.txt of abc.zip before pack.zip's m1 and m2, which are ordered by
    // name.
    QTest::newRow("archive keys ascending") << "10+ 11+ 1+ 2+" << "m2.txt z.txt pack.zip a.txt m1.txt abc.zip"
                                            << "a.txt abc.zip pack.zip z.txt m1.txt m2.txt" << false << false << 0u;
    // Descending, members come first, pack.zip's before abc.zip's, and m1 before m2. The
    // non-members then follow by name.
    QTest::newRow("archive keys descending") << "10- 11- 1+ 2+" << "m2.txt z.txt pack.zip a.txt m1.txt abc.zip"
                                             << "m1.txt m2.txt z.txt a.txt abc.zip pack.zip" << false << false << 0u;
    QTest::newRow("directory of the archive") << "4+ 1+" << "pack.zip m1.txt a.txt" << "a.txt m1.txt pack.zip"
                                              << false << false << 0u;
    // Vol B's c.txt comes before the Vol A files, which the name key then orders.
    QTest::newRow("volume name descending") << "3- 1+" << "a.txt c.txt b.txt" << "c.txt a.txt b.txt" << false
                                            << false << 0u;
    QTest::newRow("extension: none first") << "2+ 1+" << "a.txt Disk9 a.doc" << "Disk9 a.doc a.txt" << false
                                           << false << 0u;
    // With backup 1, the Vol B records come first and keep their input order, c.txt before
    // ABC.txt. The remaining records are ordered by name.
    QTest::newRow("chosen volume first") << "12+ 1+" << "a.txt c.txt ABC.txt b.txt" << "c.txt ABC.txt a.txt b.txt"
                                         << false << false << 1u;
    // The descending key still puts the chosen volume first. Only the name key's reversal shows,
    // in b.txt before a.txt.
    QTest::newRow("chosen volume first, descending") << "12- 1-" << "a.txt c.txt ABC.txt b.txt"
                                                     << "c.txt ABC.txt b.txt a.txt" << false << false << 1u;
    QTest::newRow("chosen volume, member of an archive on it") << "12+ 1+" << "a.txt z.txt" << "a.txt z.txt"
                                                               << false << false << 0u;
    QTest::newRow("natural: Disk9 before Disk10") << "1+" << "Disk10 Disk9" << "Disk9 Disk10" << true << false
                                                  << 0u;
    QTest::newRow("plain: Disk10 before Disk9") << "1+" << "Disk9 Disk10" << "Disk10 Disk9" << false << false
                                                << 0u;
    // With case ignored, abc.zip and ABC.txt tie on the base name, so both input orders come out
    // unchanged. The sort is stable in both the parallel and merge paths.
    QTest::newRow("case ignored: equal") << "1+" << "abc.zip ABC.txt" << "abc.zip ABC.txt" << false << false << 0u;
    QTest::newRow("case ignored: equal, other input") << "1+" << "ABC.txt abc.zip" << "ABC.txt abc.zip" << false
                                                      << false << 0u;
    QTest::newRow("case sensitive: lower case first") << "1+" << "ABC.txt abc.zip" << "abc.zip ABC.txt" << false
                                                      << true << 0u;
    // Case-sensitive order still compares letters first, so a.doc comes before Disk9 although 'D'
    // is upper case.
    QTest::newRow("case sensitive: letters before case") << "1+" << "Disk9 a.doc" << "a.doc Disk9" << false << true
                                                         << 0u;
    // Plain order puts "Vol 12" before "Vol 9" and both before "Vol A" and "Vol B". The natural
    // row swaps 9 and 12.
    QTest::newRow("volume label") << "3+ 1+" << "d9.txt c.txt d12.txt a.txt" << "d12.txt d9.txt a.txt c.txt"
                                  << false << false << 0u;
    QTest::newRow("volume label, natural") << "3+ 1+" << "d12.txt c.txt d9.txt a.txt"
                                           << "d9.txt d12.txt a.txt c.txt" << true << false << 0u;
    // Volumes without a number in their label come first ascending. Descending, they come last,
    // behind 12 and 9.
    QTest::newRow("numeric label, none first") << "13+ 1+" << "d12.txt d9.txt c.txt a.txt"
                                               << "a.txt c.txt d9.txt d12.txt" << false << false << 0u;
    QTest::newRow("numeric label descending") << "13- 1+" << "a.txt d9.txt c.txt d12.txt"
                                              << "d12.txt d9.txt a.txt c.txt" << false << false << 0u;
    QTest::newRow("no keys") << "" << "b.txt a.txt" << "b.txt a.txt" << false << false << 0u;
    QTest::newRow("unknown keys skipped") << "14+ 0- 1+" << "b.txt a.txt" << "a.txt b.txt" << false << false << 0u;
}

// Each key on a few records, through the sort (merge path) and the merge sort itself.
void TestSortEngine::recordOrder()
{
    QFETCH(QString, keys);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(bool, natural);
    QFETCH(bool, caseSensitive);
    QFETCH(quint32, backup);
    buildSortFixture();
    setCollation(natural, caseSensitive);
    setSortProgram(keys);
    sortProgram.backupVolume = backup;
    std::vector<quint32> items = recordsNamed(input);
    // 8 threads on a handful of items. sortPlan_data shows that 999 items are not yet sampled at 8
    // threads, so this runs the merge path. The next call runs the merge sort on its own.
    QVERIFY(parallelSort(nullptr, items.data(), quint32(items.size()), byProgram(), 8));
    QCOMPARE(labelsOf(items), expected);
    items = recordsNamed(input);
    QVERIFY(mergeSortIndices(items.data(), quint32(items.size()), byProgram()));
    QCOMPARE(labelsOf(items), expected);
    // No message means neither sort ran short of memory.
    QVERIFY(host->messages.isEmpty());
}

// Two records on the chosen volume are equal at once, even when a later key
// would tell them apart; the direction of the key does not matter.
void TestSortEngine::chosenVolumeDecidesAtOnce()
{
    buildSortFixture();
    // r[0] and r[1] lie on Vol B (volume 1), and r[2] and r[3] on Vol A.
    const std::vector<quint32> r = recordsNamed(QStringLiteral("c.txt ABC.txt a.txt b.txt"));
    sortProgram.backupVolume = 1;
    for (const QString &keys : {QStringLiteral("12+ 1+"), QStringLiteral("12- 1-"), QStringLiteral("12- 5+ 1-")}) {
        setSortProgram(keys);
        // Both records are on the chosen volume, so the result is 0 even when 1- or 5+ would
        // separate them.
        QCOMPARE(byProgram()(r[0], r[1]), 0);
        // A record on the chosen volume ranks before one off it, whatever the key's direction.
        QCOMPARE(byProgram()(r[0], r[2]), -1);
        QCOMPARE(byProgram()(r[3], r[1]), 1);
        // Neither record is on the chosen volume, so later keys decide.
        QVERIFY(byProgram()(r[2], r[3]) != 0);
    }
    // A volume no record lies on: the key decides nothing.
    sortProgram.backupVolume = 7;
    setSortProgram(QStringLiteral("12+"));
    QCOMPARE(byProgram()(r[0], r[2]), 0);
}

void TestSortEngine::recordComparatorIsAnOrdering_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("natural");
    QTest::addColumn<bool>("caseSensitive");
    QStringList lists;
    // Each of codes 1 to 13 in both directions, then mixed lists. Each list is run under the four
    // combinations of natural order and case sensitivity.
    for (int key = 1; key <= 13; ++key)
        lists << QStringLiteral("%1+").arg(key) << QStringLiteral("%1-").arg(key);
    lists << QStringLiteral("6+ 1+ 2+") << QStringLiteral("10+ 11+ 1+ 2+") << QStringLiteral("10- 11- 1- 2-")
          << QStringLiteral("12+ 1+ 2-") << QStringLiteral("3- 4+ 1+") << QStringLiteral("7+ 8- 9+ 5-")
          << QStringLiteral("5- 6+ 3- 2+ 1-") << QStringLiteral("13+ 3- 1+")
          << QStringLiteral("1+ 2- 3+ 4- 5+ 6- 7+ 8- 9+ 10- 11+ 12-");
    for (const QString &keys : lists)
        for (int config = 0; config < 4; ++config)
            QTest::newRow(qPrintable(QStringLiteral("%1 natural=%2 case=%3").arg(keys).arg(config & 1).arg(config >> 1)))
                << keys << bool(config & 1) << bool(config >> 1);
}

// Over records with placeholders, members, empty texts and equal values,
// every key list gives a strict weak ordering.
void TestSortEngine::recordComparatorIsAnOrdering()
{
    QFETCH(QString, keys);
    QFETCH(bool, natural);
    QFETCH(bool, caseSensitive);
    buildGeneratedCatalogue(150, 19);
    setCollation(natural, caseSensitive);
    setSortProgram(keys);
    // A chosen volume makes key 12 part of the check.
    sortProgram.backupVolume = 1;
    // Compares every pair of records. A single failing triple makes the message non-empty.
    QCOMPARE(orderingProblem(catalogue.fileRecordCount, byProgram()), QString());
}

void TestSortEngine::volumeOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sign");
    QTest::addColumn<bool>("natural");
    QTest::addColumn<QString>("expected");

    // Purge order: name, later index first, more files first, lower number first; the sign does not count.
    QTest::newRow("0 purge") << 0 << 1 << false << "2 1 5 0 3 4";
    // The sign has no effect: 2 (indexed latest) leads the four Backups, then 1 and 5 with 12
    // files before 0 with 10, and 1 before 5 by number. Plain order puts Disk10 before Disk9.
    QTest::newRow("0 purge, sign ignored") << 0 << -1 << false << "2 1 5 0 3 4";
    QTest::newRow("0 purge, natural") << 0 << 1 << true << "2 1 5 0 4 3";
    // The three-way tie between 0, 1 and 2 and 5 keeps volume-number order. The natural row swaps
    // Disk9 and Disk10.
    QTest::newRow("1 name") << 1 << 1 << false << "0 1 2 5 3 4";
    QTest::newRow("1 name, natural") << 1 << 1 << true << "0 1 2 5 4 3";
    // Descending, plain "Disk9" ranks above "Disk10", while the tied Backups keep ascending number
    // order.
    QTest::newRow("1 name descending") << 1 << -1 << false << "4 3 0 1 2 5";
    // Disk sizes 100, 300, 400, 500 and 700 twice. Descending, the two 700s stay in number order:
    // 3 then 4.
    QTest::newRow("2 disk size") << 2 << 1 << false << "5 2 1 0 3 4";
    QTest::newRow("2 disk size descending") << 2 << -1 << false << "3 4 0 1 2 5";
    QTest::newRow("3 bytes free") << 3 << 1 << false << "5 4 3 2 1 0";
    // File counts 1, 3, 10 and 12 three times. The tied 12s keep number order in both directions.
    QTest::newRow("4 files") << 4 << 1 << false << "2 4 0 1 3 5";
    QTest::newRow("4 files descending") << 4 << -1 << false << "1 3 5 0 4 2";
    QTest::newRow("5 directories") << 5 << 1 << false << "0 3 1 4 2 5";
    // 3 was indexed on 2019-12-31, then the three 2020-01-01 volumes, then 4 (01-02) and 2
    // (01-05).
    QTest::newRow("6 date indexed") << 6 << 1 << false << "3 0 1 5 4 2";
    // Placeholder texts, empty first (every volume has its placeholder here).
    QTest::newRow("7 category") << 7 << 1 << false << "1 2 4 5 3 0";
    QTest::newRow("7 category descending") << 7 << -1 << false << "0 3 1 2 4 5";
    // Only volume 3 has a comment, so it alone moves to the end. Only volume 4 has extra
    // information, so it alone leads the descending row.
    QTest::newRow("8 comment") << 8 << 1 << false << "0 1 2 4 5 3";
    QTest::newRow("9 extra information descending") << 9 << -1 << false << "4 0 1 2 3 5";
    // Types outside 0 to 9 leave every pair tied, so the input order stays.
    QTest::newRow("other type") << 10 << 1 << false << "0 1 2 3 4 5";
    QTest::newRow("negative type") << -1 << 1 << false << "0 1 2 3 4 5";
}

void TestSortEngine::volumeOrder()
{
    QFETCH(int, type);
    QFETCH(int, sign);
    QFETCH(bool, natural);
    QFETCH(QString, expected);
    // All six placeholders are linked here, so types 7 to 9 read a text for each volume.
    buildVolumeFixture(false);
    setCollation(natural, false);
    catalogue.volumeOrder.type = type;
    catalogue.volumeOrder.sign = sign;
    std::vector<quint32> volumes(catalogue.volumeCount);
    std::iota(volumes.begin(), volumes.end(), 0u);
    // Six volumes, sorted with the thread count left to the default.
    QVERIFY(parallelSort(nullptr, volumes.data(), catalogue.volumeCount, byVolumeSort()));
    QStringList order;
    for (quint32 v : volumes)
        order << QString::number(v);
    QCOMPARE(order.join(QLatin1Char(' ')), expected);
}

// Type 7: a volume without a placeholder ranks after one whose placeholder
// has a category and equal to one whose placeholder has none.
void TestSortEngine::missingPlaceholder()
{
    // The default argument leaves volume 2 without a placeholder. Volume 0 has category "x" and
    // volume 1 none.
    buildVolumeFixture();
    catalogue.volumeOrder.type = 7;
    catalogue.volumeOrder.sign = 1;
    // A set category ranks before a missing placeholder, and the check runs in both orders.
    QVERIFY(byVolumeSort()(2, 0) > 0);
    QVERIFY(byVolumeSort()(0, 2) < 0);
    QCOMPARE(byVolumeSort()(2, 1), 0);
    QCOMPARE(byVolumeSort()(1, 2), 0);
    // Reversing the sign flips the set-against-missing result but keeps the tie between empty and
    // missing.
    catalogue.volumeOrder.sign = -1;
    QVERIFY(byVolumeSort()(2, 0) < 0);
    QCOMPARE(byVolumeSort()(2, 1), 0);
    // Neither has a placeholder; an index shorter than the volumes counts as none.
    catalogue.volumePlaceholderIndex[0] = noPlaceholder;
    // With both placeholders missing, the volumes tie.
    QCOMPARE(byVolumeSort()(0, 2), 0);
    catalogue.volumePlaceholderIndex[0] = catalogue.volumeRecords[0].firstFile;
    // Only volume 0 now has an entry. Volume 3's "alpha" therefore counts as missing: it ties with
    // 2 and ranks after 0's "x".
    catalogue.volumePlaceholderIndex.resize(1);
    catalogue.volumeOrder.sign = 1;
    QCOMPARE(byVolumeSort()(3, 2), 0);
    QVERIFY(byVolumeSort()(3, 0) > 0);
}

void TestSortEngine::volumeComparatorIsAnOrdering_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sign");
    QTest::addColumn<bool>("missing");
    // Types 0 to 10 in both directions, with and without missing placeholders: 44 rows.
    for (bool missing : {false, true})
        for (int type = 0; type <= 10; ++type)
            for (int sign : {1, -1})
                QTest::newRow(qPrintable(QStringLiteral("type %1 sign %2%3")
                                             .arg(type)
                                             .arg(sign)
                                             .arg(missing ? QStringLiteral(", placeholders missing") : QString())))
                    << type << sign << missing;
}

void TestSortEngine::volumeComparatorIsAnOrdering()
{
    QFETCH(int, type);
    QFETCH(int, sign);
    QFETCH(bool, missing);
    // Forty volumes from seed 23, drawn so that many share names, dates, counts and texts.
    buildManyVolumes(40, 23, missing);
    catalogue.volumeOrder.type = type;
    catalogue.volumeOrder.sign = sign;
    setCollation(true, false);
    // A volume without a placeholder is equal to one with an empty text but
    // after one with a set text, while the empty text comes first: the rule
    // is not transitive, so the order of such volumes depends on the input.
    if (missing && type >= 7 && type <= 9)
        QEXPECT_FAIL("", "a missing placeholder ranks with empty texts and after set ones", Continue);
    QCOMPARE(orderingProblem(catalogue.volumeCount, byVolumeSort()), QString());
}

void TestSortEngine::sortPlan_data()
{
    QTest::addColumn<quint32>("count");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("sampled");
    QTest::addColumn<quint32>("samples");
    QTest::addColumn<quint32>("stride");
    QTest::addColumn<quint32>("step");

    // 999 items at 8 threads are not sampled, and 1000 are: this pair of rows pins the threshold.
    QTest::newRow("999, 8 threads") << 999u << 8 << false << 0u << 0u << 0u;
    QTest::newRow("1000, 8 threads") << 1000u << 8 << true << 77u << 12u << 9u;
    QTest::newRow("1000, 2 threads") << 1000u << 2 << true << 22u << 45u << 11u;
    // One thread, and zero threads, are never sampled in these rows, whatever the count.
    QTest::newRow("1000, 1 thread") << 1000u << 1 << false << 0u << 0u << 0u;
    QTest::newRow("1000000, 1 thread") << 1000000u << 1 << false << 0u << 0u << 0u;
    QTest::newRow("1000, 0 threads") << 1000u << 0 << false << 0u << 0u << 0u;
    QTest::newRow("20000, 16 threads") << 20000u << 16 << true << 525u << 38u << 32u;
    QTest::newRow("1000, 250 threads") << 1000u << 250 << true << 498u << 2u << 1u;
    // With 500 threads or more on 1000 items, no sampled plan is made.
    QTest::newRow("1000, 500 threads: too few samples") << 1000u << 500 << false << 0u << 0u << 0u;
    QTest::newRow("1000, 1000 threads") << 1000u << 1000 << false << 0u << 0u << 0u;
    QTest::newRow("1000, 1001 threads: no sample") << 1000u << 1001 << false << 0u << 0u << 0u;
}

void TestSortEngine::sortPlan()
{
    QFETCH(quint32, count);
    QFETCH(int, threads);
    QFETCH(bool, sampled);
    QFETCH(quint32, samples);
    QFETCH(quint32, stride);
    QFETCH(quint32, step);
    const SortPlan plan = planSort(count, threads);
    QCOMPARE(plan.sampled, sampled);
    if (!sampled)
        return;
    QCOMPARE(plan.sampleCount, samples);
    QCOMPARE(plan.stride, stride);
    QCOMPARE(plan.step, step);
    // Every sample and splitter lies inside its array.
    QVERIFY(plan.stride / 2 + (plan.sampleCount - 1) * plan.stride < count);
    QVERIFY(plan.step >= 1);
    // The last splitter index must lie within the samples. For 8 threads this is 7 × 9 = 63 < 77,
    // and for 250 threads 249 × 1 = 249 < 498.
    QVERIFY(quint32(threads - 1) * plan.step < plan.sampleCount);
    if (count == 1000 && threads == 8) {
        QCOMPARE(plan.stride / 2, 6u);
        QList<quint32> splitters;
        // Splitter j sits at sample (j+1) × step. For step 9 this gives every ninth sample.
        for (int j = 0; j < threads - 1; ++j)
            splitters << quint32(j + 1) * plan.step;
        QCOMPARE(splitters, (QList<quint32>{9, 18, 27, 36, 45, 54, 63}));
    }
}

void TestSortEngine::parallelEqualsStableSort_data()
{
    QTest::addColumn<quint32>("count");
    QTest::addColumn<QString>("comparator");
    // The counts span both sides of the 1000-item sampling threshold and include a size that does
    // not divide evenly. Each is tried with all four index comparators.
    for (quint32 count : {999u, 1000u, 1001u, 4099u, 20000u})
        for (const char *comparator : {"remainder", "key", "equal", "value"})
            QTest::newRow(qPrintable(QStringLiteral("%1 by %2").arg(count).arg(QLatin1String(comparator))))
                << count << QString::fromLatin1(comparator);
}

// Heavy ties included: every thread count gives the stable sort's order.
void TestSortEngine::parallelEqualsStableSort()
{
    QFETCH(quint32, count);
    QFETCH(QString, comparator);
    const IndexComparator compare = comparatorNamed(comparator);
    // Seeding by count gives each size its own key table. Keys 0 to 4 make large groups of ties.
    std::mt19937 random(count);
    itemKeys.resize(count);
    for (int &key : itemKeys)
        key = int(random() % 5);
    const std::vector<quint32> input = shuffled(count, 1234);
    const std::vector<quint32> expected = stableSorted(input, compare);
    // Every thread count from 1 to 16 must give exactly the stable sort's order, not just a sorted
    // order.
    for (int threads = 1; threads <= 16; ++threads) {
        std::vector<quint32> items = input;
        QVERIFY(parallelSort(nullptr, items.data(), count, compare, threads));
        QVERIFY2(items == expected, qPrintable(QStringLiteral("%1 threads").arg(threads)));
    }
    // With every pair tied, the reference itself must equal the input, which confirms that the
    // expected order is the stable one.
    if (comparator == QStringLiteral("equal"))
        QVERIFY(expected == input);
    QVERIFY(host->messages.isEmpty());
}

void TestSortEngine::recordSortsOnAnyThreadCount_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("natural");
    QTest::addColumn<int>("threads");
    QStringList lists;
    for (int key = 1; key <= 13; ++key)
        lists << QStringLiteral("%1%2").arg(key).arg(key % 2 ? QLatin1Char('+') : QLatin1Char('-'));
    lists << QStringLiteral("6+ 1+ 2+") << QStringLiteral("10+ 11+ 1+ 2+") << QStringLiteral("12+ 3- 4+ 1+")
          << QStringLiteral("5- 7+ 8- 9+") << QStringLiteral("5+ 1+");
    for (int i = 0; i < lists.size(); ++i)
        QTest::newRow(qPrintable(lists[i])) << lists[i] << (i % 2 == 1) << 2 + i % 15;
}

// A large generated catalogue, sorted in shuffled order: the sample sort on
// several thread counts gives the stable sort's order with the same comparator.
void TestSortEngine::recordSortsOnAnyThreadCount()
{
    QFETCH(QString, keys);
    QFETCH(bool, natural);
    QFETCH(int, threads);
    buildGeneratedCatalogue(20000, 29);
    setCollation(natural, false);
    setSortProgram(keys);
    // With volume 2 chosen, key 12 splits the generated records.
    sortProgram.backupVolume = 2;
    const std::vector<quint32> input = shuffled(catalogue.fileRecordCount, 77);
    const std::vector<quint32> expected = stableSorted(input, byProgram());
    // The second pass passes 0 as the thread count, with Max_threads set to 8 first.
    Max_threads = 8;
    for (int forced : {threads, 0}) {
        std::vector<quint32> items = input;
        QVERIFY(parallelSort(nullptr, items.data(), quint32(items.size()), byProgram(), forced));
        QVERIFY2(items == expected, qPrintable(QStringLiteral("%1 threads").arg(forced)));
    }
    QVERIFY(host->messages.isEmpty());
}

void TestSortEngine::keyedSortEqualsFullComparison_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("natural");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("codeUnits"); // a collator of the C locale, which has no sort keys
    QTest::addColumn<bool>("separateCopies"); // repeated names in storage of their own, as loaded
    QStringList lists;
    for (int key = 1; key <= 13; ++key)
        lists << QStringLiteral("%1+").arg(key) << QStringLiteral("%1-").arg(key);
    // Mixed directions, name keys in both orders, and an empty program whose expected order is the
    // shuffled input itself.
    lists << QStringLiteral("1+ 2+") << QStringLiteral("1- 2-") << QStringLiteral("1+ 2-") << QStringLiteral("2+ 1+")
          << QStringLiteral("7+ 1-") << QString();
    for (const QString &keys : lists)
        for (const bool natural : {false, true})
            for (const bool caseSensitive : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1%2%3")
                                             .arg(keys.isEmpty() ? QStringLiteral("no keys") : keys)
                                             .arg(QLatin1String(natural ? " natural" : ""))
                                             .arg(QLatin1String(caseSensitive ? " case" : ""))))
                    << keys << natural << caseSensitive << false << false;
    // Code-unit rows use the C-locale collator with case sensitivity on and natural order off.
    for (const char *keys : {"1+ 2+", "3-", "4+", "8+"})
        QTest::newRow(qPrintable(QStringLiteral("%1 code units").arg(QLatin1String(keys))))
            << QString::fromLatin1(keys) << false << true << true << false;
    // Separate-copy rows re-store names under natural order, with and without case.
    for (const char *keys : {"1+ 2+", "1- 2-", "2+ 1+", "10+"})
        for (const bool caseSensitive : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1 natural%2 separate copies")
                                         .arg(QLatin1String(keys), QLatin1String(caseSensitive ? " case" : ""))))
                << QString::fromLatin1(keys) << true << caseSensitive << false << true;
}

// The sort through key prefixes gives the stable order of the full comparison,
// ties in input order, on a catalogue of awkward records, sampled and not.
void TestSortEngine::keyedSortEqualsFullComparison()
{
    QFETCH(QString, keys);
    QFETCH(bool, natural);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, codeUnits);
    QFETCH(bool, separateCopies);
    buildGeneratedCatalogue(6000, 41);
    addAwkwardRecords();
    if (separateCopies)
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
            FileRecord &record = catalogue.fileRecords[i];
            const QString name = catalogue.texts.name(record);
            if (!name.isEmpty())
                catalogue.texts.setName(record, name);
        }
    setCollation(natural, caseSensitive);
    // Built from the C locale. When codeUnits is set, both the reference and the keyed sort use
    // this collator instead of the configured one.
    const QCollator plain(QLocale::c());
    const QCollator &collator = codeUnits ? plain : sortCollator();
    setSortProgram(keys);
    sortProgram.backupVolume = 3;
    const std::vector<quint32> input = shuffled(catalogue.fileRecordCount, 15);
    // The reference is the full comparator with the same collator, sorted stably from the same
    // shuffled input.
    const std::vector<quint32> expected = stableSorted(input, RecordComparator(catalogue, sortProgram, collator));
    // One thread and eight threads, covering the unsampled and the sampled paths the test comment
    // names.
    for (const int threads : {1, 8}) {
        std::vector<quint32> items = input;
        QVERIFY(sortRecords(nullptr, catalogue, sortProgram, collator, items.data(), quint32(items.size()), threads));
        QVERIFY2(items == expected, qPrintable(QStringLiteral("%1 threads").arg(threads)));
    }
    QVERIFY(host->messages.isEmpty());
}

void TestSortEngine::naturalDigitRuns_data()
{
    QTest::addColumn<QString>("names"); // separated by "|"
    QTest::addColumn<bool>("caseSensitive");
    // Sixteen letters, so the digit runs in these names start only after that many characters.
    const QString beyond = QStringLiteral("abcdefghijklmnop");
    const struct
    {
        const char *row;
        QString names;
    } rows[] = {
        {"leading zeros", QStringLiteral("a0|a00|a000|a1|a01|a001|a010|a10|a0010|b0007|b7|b07|0|00|007|7")},
        {"long runs", QStringLiteral("n12345678901234567890|n12345678901234567891|n9|n99999999999999999999999999999|"
                                     "n100000000000000000000000000000|n1|n000000000000000000000000000001|"
                                     "n12345678901234567890x2|n12345678901234567890x10")},
        {"runs beyond the prefix", beyond + QStringLiteral("2|") + beyond + QStringLiteral("10|") + beyond
             + QStringLiteral("010|") + beyond + QStringLiteral("q1|abcdefghijklmno9|abcdefghijklmno10|")
             + QStringLiteral("Holiday 2019 part 9|Holiday 2019 part 10|Holiday 2019 part 09|Holiday 2019 Part 9")},
        {"mixed case", QStringLiteral("Disk9|disk9|DISK10|disk10|Disk010|dIsk2|DISK2|disk2a|Disk2A")},
        {"accents", utf8("é9|e10|É10|ë2|e2|Ärger3|arger20|ärger03|Ärger03|cafe9|café9|café10|CAFÉ10")},
        {"extensions", QStringLiteral("file9.txt|file10.txt|file9.TXT|file010.txt|file9|file10|file9.10|file9.9|file9.09")},
        {"other digits", utf8("x\u0663|x3|x\u0661\u0660|x10|x\uff12|x\uff11\uff11|x2")},
    };
    for (const auto &row : rows)
        for (const bool caseSensitive : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(QLatin1String(row.row), QLatin1String(caseSensitive ? " case" : ""))))
                << row.names << caseSensitive;
}

// Natural order's digit runs: the sort through key prefixes orders names as
// the full comparison does, at one thread and sampled over eight, and again
// in the arrays the first sort left.
void TestSortEngine::naturalDigitRuns()
{
    QFETCH(QString, names);
    QFETCH(bool, caseSensitive);
    using namespace catalogBuilder;
    const QStringList list = names.split(QLatin1Char('|'));
    // Enough copies to pass 1200 records. For example, the 16 names of "leading zeros" give
    // 1200/16 + 1 = 76 copies, 1216 records, above the 1000 that sortPlan_data shows sampled at 8
    // threads.
    const quint32 copies = 1200 / quint32(list.size()) + 1;
    start(quint32(list.size()) * copies + 10);
    beginVolume(QStringLiteral("V"));
    for (quint32 copy = 0; copy < copies; ++copy)
        for (const QString &name : list)
            addFile(name);
    endVolume();
    setCollation(true, caseSensitive);
    setSortProgram(QStringLiteral("1+ 2+"));
    catalogue.selectAllFiles();
    const std::vector<quint32> input = shuffled(catalogue.fileRecordCount, 23);
    const std::vector<quint32> expected = stableSorted(input, byProgram());
    // The second 8-thread pass starts again from the shuffled input, so only the catalogue's
    // workspace carries over from the first pass.
    for (const int threads : {1, 8, 8}) {
        std::vector<quint32> items = input;
        QVERIFY(sortRecords(nullptr, catalogue, sortProgram, sortCollator(), items.data(), quint32(items.size()), threads));
        QVERIFY2(items == expected, qPrintable(QStringLiteral("%1 threads").arg(threads)));
    }
}

// The working arrays stay with the catalogue between sorts, still sort a
// shorter and then a longer list right, and go when it is emptied or moved.
void TestSortEngine::workspaceKeptUntilCleared()
{
    buildGeneratedCatalogue(3000, 8);
    setSortProgram(QStringLiteral("1+ 2+"));
    // No sort has run yet, so nothing is held.
    QCOMPARE(catalogue.sortWorkspace.heldBytes(), quint64(0));
    const std::vector<quint32> all = shuffled(catalogue.fileRecordCount, 4);
    // Full length, then a shorter prefix, then full length again, so each sort runs in arrays
    // sized by an earlier one.
    for (const quint32 count : {catalogue.fileRecordCount, 1500u, catalogue.fileRecordCount}) {
        const std::vector<quint32> input(all.begin(), all.begin() + count);
        std::vector<quint32> items = input;
        QVERIFY(sortRecords(nullptr, catalogue, sortProgram, sortCollator(), items.data(), count, 4));
        QVERIFY(items == stableSorted(input, byProgram()));
        QVERIFY(catalogue.sortWorkspace.heldBytes() > 0);
    }
    // After the longest list has been sorted once, sorting it again must not grow the workspace.
    const quint64 held = catalogue.sortWorkspace.heldBytes();
    std::vector<quint32> items = all;
    QVERIFY(sortRecords(nullptr, catalogue, sortProgram, sortCollator(), items.data(), quint32(items.size()), 4));
    QCOMPARE(catalogue.sortWorkspace.heldBytes(), held);
    clearDatabase(catalogue);
    QCOMPARE(catalogue.sortWorkspace.heldBytes(), quint64(0));

    // Moved, the memory goes along; copied, it does not.
    SortWorkspace kept;
    // 100 keys of 8 bytes, which the moved workspace then reports as 800 held bytes.
    QVERIFY(kept.room<quint64>(SortWorkspace::Keys, 100));
    SortWorkspace moved(std::move(kept));
    QCOMPARE(moved.heldBytes(), quint64(800));
    QCOMPARE(kept.heldBytes(), quint64(0)); // NOLINT(bugprone-use-after-move): a moved-from workspace is empty
    // A moved-from workspace can still be asked for room again.
    QVERIFY(kept.room<quint64>(SortWorkspace::Keys, 10));
    // A copy starts with no memory, however much the source holds.
    QCOMPARE(SortWorkspace(moved).heldBytes(), quint64(0));
}

void TestSortEngine::keyedSortWithoutMemory_data()
{
    QTest::addColumn<qint64>("available"); // bytes per record
    QTest::addColumn<bool>("sorted");
    // Four bytes per record leaves room for the record numbers but, per the test comment, not for
    // the keys.
    QTest::newRow("room for record numbers only") << qint64(sizeof(quint32)) << true;
    QTest::newRow("no memory") << qint64(0) << false;
}

// Without the memory for the keys the record numbers are sorted directly, in
// the same order; without any, one message and a permutation of the input.
void TestSortEngine::keyedSortWithoutMemory()
{
    QFETCH(qint64, available);
    QFETCH(bool, sorted);
    buildGeneratedCatalogue(3000, 8);
    setSortProgram(QStringLiteral("1+ 2+"));
    const std::vector<quint32> input = shuffled(catalogue.fileRecordCount, 3);
    const std::vector<quint32> expected = stableSorted(input, byProgram());
    std::vector<quint32> items = input;
    // The cap is given per record and scaled by the number of records.
    setAvailableMemoryOverride(quint64(available) * catalogue.fileRecordCount);
    const bool result =
        sortRecords(nullptr, catalogue, sortProgram, sortCollator(), items.data(), quint32(items.size()), 4);
    // Removed before the checks, so a failing check cannot leave memory capped for later tests.
    setAvailableMemoryOverride(std::nullopt);
    QCOMPARE(result, sorted);
    if (sorted) {
        QVERIFY(items == expected);
        QVERIFY(host->messages.isEmpty());
    } else {
        // Failure must not lose or duplicate records, and it must raise exactly one message.
        QVERIFY(std::is_permutation(items.begin(), items.end(), input.begin()));
        QCOMPARE(host->messages.size(), 1);
    }
}

void TestSortEngine::sortWithoutMemory_data()
{
    QTest::addColumn<quint32>("count");
    QTest::addColumn<int>("threads");
    QTest::addColumn<qint64>("available"); // bytes; -1: enough for the merge buffer only, one byte short of an item array
    QTest::addColumn<bool>("sorted");

    QTest::newRow("merge path, no memory") << 500u << 1 << qint64(0) << false;
    QTest::newRow("sample path, no memory") << 2000u << 4 << qint64(0) << false;
    // 2000 items at 4 threads take the sample path. The cap of 2000 × 4 - 1 = 7999 bytes is one
    // byte short of an item array, but it leaves room for the merge buffer, so the sort still
    // completes.
    QTest::newRow("sample arrays missing, merge buffer there") << 2000u << 4 << qint64(-1) << true;
    // For 501 items the merge buffer takes 251 × 4 = 1004 bytes. That cap succeeds and 1003 bytes
    // fails.
    QTest::newRow("merge buffer exactly there") << 501u << 1 << qint64(251 * 4) << true;
    QTest::newRow("merge buffer one byte short") << 501u << 1 << qint64(251 * 4 - 1) << false;
    // One entry, or none, sorts even with no memory at all.
    QTest::newRow("one entry needs no buffer") << 1u << 1 << qint64(0) << true;
    QTest::newRow("no entries") << 0u << 4 << qint64(0) << true;
}

// One "Insufficient memory" message when the sort cannot be done; the items
// stay a permutation of the input (here: the input itself).
void TestSortEngine::sortWithoutMemory()
{
    QFETCH(quint32, count);
    QFETCH(int, threads);
    QFETCH(qint64, available);
    QFETCH(bool, sorted);
    const std::vector<quint32> input = shuffled(count, 5);
    std::vector<quint32> items = input;
    setAvailableMemoryOverride(available < 0 ? quint64(count) * sizeof(quint32) - 1 : quint64(available));
    const bool result = parallelSort(nullptr, items.data(), count, byValue, threads);
    setAvailableMemoryOverride(std::nullopt);
    QCOMPARE(result, sorted);
    if (sorted) {
        QVERIFY(std::is_sorted(items.begin(), items.end()));
        QVERIFY(host->messages.isEmpty());
    } else {
        // On failure the items must not be touched at all, and exactly one message must appear.
        QVERIFY(items == input);
        QCOMPARE(host->messages.size(), 1);
        // The message has a critical icon, the title "Error" and the insufficient-memory text.
        QCOMPARE(int(host->messages[0].icon), int(CatalogHost::Icon::Critical));
        QCOMPARE(host->messages[0].title, QStringLiteral("Error"));
        QCOMPARE(host->messages[0].text, QStringLiteral("Insufficient memory to sort database"));
    }
}

// A bin sorts in the buffer it is given: it needs no memory of its own.
void TestSortEngine::binSortWithoutMemory()
{
    std::vector<quint32> items = shuffled(300, 9);
    const std::vector<quint32> expected = stableSorted(items, byValue);
    // A buffer half as long as the 300 items, handed to the worker so it needs nothing beyond it.
    std::vector<quint32> buffer(150);
    MergeSortThread<quint32, IndexComparator> worker;
    worker.items = items.data();
    worker.itemCount = quint32(items.size());
    worker.buffer = buffer.data();
    // No home object is given to the worker.
    worker.home = nullptr;
    const IndexComparator compare = byValue;
    // The worker holds the address of this local comparator. wait() returns before the function
    // ends, so the pointer stays valid for the whole run.
    worker.compare = &compare;
    // Available memory is zero while the worker runs. Sorted output afterwards shows that the
    // given buffer sufficed.
    setAvailableMemoryOverride(0);
    worker.start();
    worker.wait();
    setAvailableMemoryOverride(std::nullopt);
    QVERIFY(items == expected);
}

// Changing the collator's options leaves it to set itself up at its next
// comparison. Here the sample is ordered by size alone, so the first name
// comparisons happen on the bin workers, all at once; they must still see
// one collator, set up once.
void TestSortEngine::sortRightAfterCollatorChange()
{
    using namespace catalogBuilder;
    const quint32 count = 2000;
    start(count + 10);
    beginVolume(QStringLiteral("V"));
    while (catalogue.fileRecordCount < count) {
        // Names are scrambled relative to record order: the current record count times 7919,
        // modulo 2000. For example, a count of 3 gives 23757 % 2000 = 1757, "name1757.txt".
        const quint32 index = addFile(QStringLiteral("name%1.txt").arg((catalogue.fileRecordCount * 7919) % count));
        // Records 2k and 2k+1 share a size, so the name key must decide within each pair.
        catalogue.fileRecords[index].size = index / 2; // the sample, every 30th record or so, holds distinct sizes
    }
    endVolume();
    setSortProgram(QStringLiteral("5+ 1+"));
    std::vector<quint32> input(catalogue.fileRecordCount);
    std::iota(input.begin(), input.end(), 0u);
    // The expected order for each of the four collation settings, computed before the timed
    // rounds.
    std::vector<quint32> expected[4];
    for (int config = 0; config < 4; ++config) {
        setCollation(config & 1, config & 2);
        expected[config] = stableSorted(input, byProgram());
    }
    for (int round = 0; round < 300; ++round) {
        // Cycling through the four settings means every round sorts right after a collation
        // change.
        const int config = round % 4;
        setCollation(config & 1, config & 2);
        std::vector<quint32> items = input;
        QVERIFY(parallelSort(nullptr, items.data(), quint32(items.size()), byProgram(), 8));
        QVERIFY2(items == expected[config], qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

void TestSortEngine::collationInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    // C and POSIX alongside several named locales, so the checks run with and without a locale's
    // own collation rules.
    for (const char *name : {"C", "POSIX", "en_US", "de_DE", "fr_CA", "sv_SE", "ja_JP"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Natural numbers and case-insensitive order hold whatever the locale; the C
// locale, which collates by code unit, collates as English.
void TestSortEngine::collationInEveryLocale()
{
    QFETCH(QString, locale);
    // Changes the default locale that the collators see. cleanup restores the system locale.
    QLocale::setDefault(QLocale(locale));
    const auto order = [](const QString &first, const QString &second) { return sign(collatorCompare(first, second)); };
    setCollation(true, false);
    QCOMPARE(order(QStringLiteral("Disk9"), QStringLiteral("Disk10")), -1);
    QCOMPARE(order(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    setCollation(false, false);
    // Plain order compares '1' with '9' and puts Disk10 first.
    QCOMPARE(order(QStringLiteral("Disk9"), QStringLiteral("Disk10")), 1);
    // Ignoring case, apple precedes BANANA, although by code unit 'B' comes before 'a'.
    QCOMPARE(order(QStringLiteral("apple"), QStringLiteral("BANANA")), -1);
    setCollation(false, true);
    // Case-sensitive order still compares letters first: apple before Banana before cherry. Only
    // names that differ in case alone are told apart by case.
    QCOMPARE(order(QStringLiteral("apple"), QStringLiteral("Banana")), -1);
    QCOMPARE(order(QStringLiteral("Banana"), QStringLiteral("cherry")), -1);
    QVERIFY(order(QStringLiteral("banana"), QStringLiteral("Banana")) != 0);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSortEngine)
#include "tst_sortEngine.moc"
