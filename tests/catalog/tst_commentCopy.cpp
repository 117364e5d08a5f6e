// Carrying comments, categories and extra information from an old volume to
// the same disk indexed again: the rules case by case, and the ordered
// matching against a record-by-record scan on generated volumes.

#include "catalogBuilder.h"
#include "catalog/store/catalogStore.h"
#include "catalog/collation/collators.h"
#include "catalog/commentCopy/commentCopy.h"
#include "catalog/fileTypes/fileTypeTable.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/sorts/recordComparison.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Having any of these flags makes an old record a source in referenceCopy. flagOf is indexed by
// int(RecordText), so its order has to follow that enum: comment, category, extra information.
constexpr quint16 textFlags = FileRecord::hasComment | FileRecord::hasCategory | FileRecord::hasExtraInfo;
constexpr quint16 flagOf[3] = {FileRecord::hasComment, FileRecord::hasCategory, FileRecord::hasExtraInfo};

// Category and extra information default to empty, and textsOf then shows them as empty fields, as
// in "old||".
void setTexts(quint32 record, const QString &comment, const QString &category = {}, const QString &extra = {})
{
    setRecordTexts(catalogue.fileRecords[record], comment, category, extra);
}

// Returns the three texts joined with '|', comment first, so a record with none reads "||".
QString textsOf(quint32 record)
{
    return recordTexts(catalogue.fileRecords[record]);
}

QString dirOf(quint32 key)
{
    return catalogue.subdirPathOf(key);
}

// An archive member takes the subdirectory of its archive as its key; any other record uses its
// own.
quint32 keyOf(const FileRecord &record)
{
    return catalogue.archiveOrSelf(record).subdir;
}

QString extensionOf(const FileRecord &record)
{
    // The extension is taken from the split UTF-8 name and converted back to a QString for the
    // case-blind comparisons.
    const std::string_view extension = splitName(catalogue.texts.nameUtf8(record)).extension;
    return QString::fromUtf8(extension.data(), int(extension.size()));
}

// Reports whether the upper-case extension matches the pattern of any file type outside the
// self-extracting category. Upper-casing makes "jpg" and "JPG" give the same answer, and "exe"
// counts as unknown here.
bool knownType(const QString &extension)
{
    const QString upper = extension.toUpper();
    for (int row = 0; row < fileTypeCount; ++row) {
        if (fileFormats[row].category != SelfExtractingCategory && fileTypePattern(row).match(upper).hasMatch())
            return true;
    }
    return false;
}

bool sameIgnoringCase(const QString &first, const QString &second)
{
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

// This is the full rule for one old and one new record. The name parts must be equal under
// compareNameParts. The extensions must be equal ignoring case or, with Ignore_arc_ext, both be
// known types. The directory paths must be equal ignoring case. Two members must share a matching
// archive. When only one of the two is a member, size, date and time must also agree. Example:
// a.jpg against a.png passes only under Ignore_arc_ext.
bool referenceMatch(const FileRecord &old, const FileRecord &fresh)
{
    if (compareNameParts(catalogue, old, fresh, 1, 0) != 0)
        return false;
    const QString oldExtension = extensionOf(old);
    const QString newExtension = extensionOf(fresh);
    if (!sameIgnoringCase(oldExtension, newExtension)
        && !(Ignore_arc_ext && knownType(oldExtension) && knownType(newExtension)))
        return false;
    if (!sameIgnoringCase(dirOf(keyOf(old)), dirOf(keyOf(fresh))))
        return false;
    // Two members need archives with matching name parts. The archive extensions may differ only
    // under Ignore_arc_ext, so foo.zip to foo.rar passes then, while bar.zip never does.
    if (old.isArchiveMember() && fresh.isArchiveMember()) {
        const FileRecord &oldArchive = catalogue.archiveOrSelf(old);
        const FileRecord &newArchive = catalogue.archiveOrSelf(fresh);
        if (compareNameParts(catalogue, oldArchive, newArchive, 1, 0) != 0)
            return false;
        if (!Ignore_arc_ext && !sameIgnoringCase(extensionOf(oldArchive), extensionOf(newArchive)))
            return false;
    }
    // A plain file and a member match only when size, date and time agree: a.txt of size 10 in
    // foo.zip matches a plain a.txt of size 10 but not one of size 11.
    return old.isArchiveMember() == fresh.isArchiveMember()
        || (old.size == fresh.size && old.date == fresh.date && old.time == fresh.time);
}

// A comment is copied only when the new record has none, so a comment found while indexing stays.
// Because old records are visited in order, the first old comment wins. Category and extra
// information are overwritten each time, so the last old one wins.
void referenceCopyInto(const FileRecord &old, FileRecord &fresh)
{
    if ((old.flags & FileRecord::hasComment) && !(fresh.flags & FileRecord::hasComment)) {
        catalogue.texts.setText(fresh, RecordText::comment, catalogue.texts.text(old, RecordText::comment));
        fresh.flags |= FileRecord::hasComment;
    }
    for (const RecordText kind : {RecordText::category, RecordText::extraInfo}) {
        const quint16 flag = flagOf[int(kind)];
        if (old.flags & flag) {
            catalogue.texts.setText(fresh, kind, catalogue.texts.text(old, kind));
            fresh.flags |= flag;
        }
    }
}

// The nested scan, old record by old record, with the directory groups of
// the scan without Copy_across_subdirs.
void referenceCopy(quint32 oldVolume, quint32 newFirst)
{
    // Only records before newFirst are old candidates, and among those only records of oldVolume
    // that carry at least one text. The new records run from newFirst to the end of the catalogue.
    const quint32 end = catalogue.fileRecordCount;
    // resume is where the search for the current directory key starts. It goes back to newFirst
    // whenever the old record's key changes; otherwise it stays at the group found for the
    // previous old record of that key.
    quint32 previousKey = catalogue.subdirCount + 1;
    quint32 resume = newFirst;
    for (quint32 i = 0; i < newFirst; ++i) {
        const FileRecord &old = catalogue.fileRecords[i];
        if (old.volume != oldVolume || !(old.flags & textFlags))
            continue;
        const quint32 key = keyOf(old);
        if (key != previousKey)
            resume = newFirst;
        previousKey = key;
        // When copying across subdirectories, every new record is tried and referenceMatch alone
        // decides. /Photos then matches /photos, while a file moved to /Docs still finds nothing.
        if (Copy_across_subdirs) {
            for (quint32 j = newFirst; j < end; ++j) {
                if (referenceMatch(old, catalogue.fileRecords[j]))
                    referenceCopyInto(old, catalogue.fileRecords[j]);
            }
            continue;
        }
        bool found = false;
        bool groupMatches = false;
        quint32 groupKey = 0;
        // A group is a run of consecutive new records sharing one directory key. Only the first
        // group whose path equals the old path is searched, and the next group boundary after it
        // ends the scan. A second directory of the same name therefore gets nothing, and resume
        // keeps the found group's start for later old records of the same key.
        for (quint32 j = resume; j < end; ++j) {
            FileRecord &fresh = catalogue.fileRecords[j];
            if (j == resume || keyOf(fresh) != groupKey) {
                if (found)
                    break;
                groupKey = keyOf(fresh);
                // This comparison is exact, so without Copy_across_subdirs /Photos and /photos
                // form different groups and the folder case row copies nothing.
                groupMatches = dirOf(groupKey) == dirOf(key);
                if (groupMatches) {
                    found = true;
                    resume = j;
                }
            }
            if (groupMatches && referenceMatch(old, fresh))
                referenceCopyInto(old, fresh);
        }
    }
}

// Produces one line per new record, its name and texts, so two runs can be compared as plain
// lists.
QStringList newTexts(quint32 newFirst)
{
    QStringList texts;
    for (quint32 i = newFirst; i < catalogue.fileRecordCount; ++i)
        texts << catalogue.texts.name(catalogue.fileRecords[i]) + QLatin1String(": ") + textsOf(i);
    return texts;
}

// Copies from volume 0 to the records from `newFirst` on by the record-by-record
// rules and by copyComments over the same catalogue: the texts must agree.
void compareWithReferenceCopy(quint32 newFirst)
{
    // The whole catalogue is saved and restored, so both runs start from identical records.
    // QVERIFY only checks that copyComments returned a value, not that anything was taken.
    const Catalogue original = catalogue;
    referenceCopy(0, newFirst);
    const QStringList expected = newTexts(newFirst);
    catalogue = original;
    QVERIFY(copyComments(catalogue, 0, newFirst));
    QCOMPARE(newTexts(newFirst), expected);
}

// setUpCollators is called after the flags change, so the collators follow the new case and
// natural-order settings.
void setOptions(bool across, bool ignoreExtension, bool ignoreCase, bool natural)
{
    Copy_across_subdirs = across;
    Ignore_arc_ext = ignoreExtension;
    Ignore_case_sort = ignoreCase;
    NaturalSort = natural;
    setUpCollators();
}

// One volume of a generated disk: directories and names drawn from small
// pools, so that names, letter cases, digit runs and archives meet often.
void generateVolume(QRandomGenerator &random, const QString &label, bool withTexts)
{
    // Each pool holds forms that differ only in letter case, leading zeros, soft hyphens,
    // full-width letters or ß against ss, so such near-equal names meet often.
    static const QStringList dirs = names({"/Photos", "/photos", "/PHOTOS", "/Docs", "/Docs/Old", "/docs/old", "/Music"})
        << utf8("/Ärger") << utf8("/ärger");
    static const QStringList bases = names({"readme", "README", "file1", "file01", "File1", "file", "file0", "file00", "a", "", "strasse", "notes"})
        << utf8("straße") << utf8("read\u00ADme") << utf8("ｒｅａｄｍｅ") << utf8("File\u00AD1");
    static const QStringList extensions = names({"txt", "TXT", "zip", "ZIP", "rar", "jpg", "png", "exe", "", "doc"});
    const auto pick = [&random](const QStringList &list) { return list[int(random.bounded(list.size()))]; };
    // An empty extension gives the bare base. When the base is empty as well the name becomes a
    // lone "."; an empty base with an extension gives a name like ".txt".
    const auto nameOf = [&](const QString &base) {
        const QString extension = pick(extensions);
        return extension.isEmpty() && !base.isEmpty() ? base : base + QLatin1Char('.') + extension;
    };
    // Sizes of 0 or 1 and one of two dates make size and date agree often between old and new
    // records. One record in three gets texts: c<record> on the volume with texts, found<record>
    // on the others, standing for texts found while indexing.
    const auto decorate = [&](quint32 record) {
        FileRecord &entry = catalogue.fileRecords[record];
        entry.size = random.bounded(2);
        entry.date = QDate(2020, 1, 1 + int(random.bounded(2)));
        if (random.bounded(3) == 0)
            setTexts(record, withTexts ? QStringLiteral("c%1").arg(record) : QStringLiteral("found%1").arg(record),
                     random.bounded(2) ? QStringLiteral("k%1").arg(record) : QString(),
                     random.bounded(2) ? QStringLiteral("x%1").arg(record) : QString());
    };
    catalogBuilder::beginVolume(label);
    // The volume record gets a comment only on the volume with texts; on the others it is given
    // empty texts.
    setTexts(catalogue.fileRecordCount - 1, withTexts ? QStringLiteral("volume comment") : QString());
    for (int d = 0; d < 8; ++d) {
        // Pass 0 files go straight into subdirectory 0. The other passes draw a path from the
        // pool, so the same path can come up in several passes.
        const quint32 subdir = d == 0 ? 0 : catalogBuilder::addDirectory(pick(dirs));
        // The last record appended so far can carry directory texts too, but only on the volume
        // with texts.
        if (withTexts && d > 0 && random.bounded(2))
            setTexts(catalogue.fileRecordCount - 1, QStringLiteral("dir%1").arg(d));
        for (int f = 0; f < 12; ++f) {
            const quint32 file = catalogBuilder::addFile(nameOf(pick(bases)), subdir);
            decorate(file);
            // Every zip file gets 0 to 3 members; any other file gets them one time in six.
            if (catalogue.texts.name(catalogue.fileRecords[file]).endsWith(QLatin1String("zip"), Qt::CaseInsensitive)
                || random.bounded(6) == 0) {
                for (int m = int(random.bounded(4)); m > 0; --m)
                    decorate(catalogBuilder::addMember(nameOf(pick(bases)), file));
            }
        }
    }
    catalogBuilder::endVolume();
}

} // namespace

class CommentCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test gets small capacities, a fresh catalogue and the default options: no copying
        // across subdirectories, extensions compared, case ignored, no natural order.
        catalogBuilder::resetWithSmallCapacities();
        catalogBuilder::start(20000, 400, 10);
        setOptions(false, false, true, false);
    }
    // The options are globals, so the defaults are put back for whatever runs after this test
    // case.
    void cleanupTestCase() { setOptions(false, false, true, false); }

    // Each row: an old volume of one directory and one record with texts,
    // the new volume, what the new record gets.
    void rules_data()
    {
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("ignoreExtension");
        QTest::addColumn<QString>("oldDir");
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("oldArchive"); // empty: a plain file
        QTest::addColumn<QString>("newDir");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("newArchive");
        QTest::addColumn<bool>("sameSizeAndDate");
        QTest::addColumn<bool>("taken");

        const QString photos = QStringLiteral("/Photos");
        const QString none;
        QTest::newRow("same file") << false << false << photos << QStringLiteral("readme.txt") << none << photos << QStringLiteral("readme.txt") << none << true << true;
        QTest::newRow("base name case") << false << false << photos << QStringLiteral("readme.txt") << none << photos << QStringLiteral("README.txt") << none << true << true;
        QTest::newRow("extension case") << false << false << photos << QStringLiteral("readme.txt") << none << photos << QStringLiteral("readme.TXT") << none << true << true;
        QTest::newRow("other base") << false << false << photos << QStringLiteral("readme.txt") << none << photos << QStringLiteral("readme2.txt") << none << true << false;
        QTest::newRow("other extension") << false << false << photos << QStringLiteral("readme.txt") << none << photos << QStringLiteral("readme.doc") << none << true << false;
        QTest::newRow("moved") << false << false << photos << QStringLiteral("readme.txt") << none << QStringLiteral("/Docs") << QStringLiteral("readme.txt") << none << true << false;
        QTest::newRow("moved, across") << true << false << photos << QStringLiteral("readme.txt") << none << QStringLiteral("/Docs") << QStringLiteral("readme.txt") << none << true << false;
        QTest::newRow("folder case") << false << false << photos << QStringLiteral("a.jpg") << none << QStringLiteral("/photos") << QStringLiteral("a.jpg") << none << true << false;
        QTest::newRow("folder case, across") << true << false << photos << QStringLiteral("a.jpg") << none << QStringLiteral("/photos") << QStringLiteral("a.jpg") << none << true << true;
        QTest::newRow("jpg to png") << false << false << photos << QStringLiteral("a.jpg") << none << photos << QStringLiteral("a.png") << none << true << false;
        QTest::newRow("jpg to png, ignoring") << false << true << photos << QStringLiteral("a.jpg") << none << photos << QStringLiteral("a.png") << none << true << true;
        QTest::newRow("exe is no known type") << false << true << photos << QStringLiteral("a.exe") << none << photos << QStringLiteral("a.zip") << none << true << false;
        QTest::newRow("zip to rar") << false << false << photos << QStringLiteral("foo.zip") << none << photos << QStringLiteral("foo.rar") << none << true << false;
        QTest::newRow("zip to rar, ignoring") << false << true << photos << QStringLiteral("foo.zip") << none << photos << QStringLiteral("foo.rar") << none << true << true;
        QTest::newRow("member of zip in rar") << false << false << photos << QStringLiteral("a.txt") << QStringLiteral("foo.zip") << photos << QStringLiteral("a.txt") << QStringLiteral("foo.rar") << true << false;
        QTest::newRow("member of zip in rar, ignoring") << false << true << photos << QStringLiteral("a.txt") << QStringLiteral("foo.zip") << photos << QStringLiteral("a.txt") << QStringLiteral("foo.rar") << true << true;
        QTest::newRow("member in another archive") << false << true << photos << QStringLiteral("a.txt") << QStringLiteral("foo.zip") << photos << QStringLiteral("a.txt") << QStringLiteral("bar.zip") << true << false;
        QTest::newRow("member to file, same size and date") << false << false << photos << QStringLiteral("a.txt") << QStringLiteral("foo.zip") << photos << QStringLiteral("a.txt") << none << true << true;
        QTest::newRow("member to file, other size") << false << false << photos << QStringLiteral("a.txt") << QStringLiteral("foo.zip") << photos << QStringLiteral("a.txt") << none << false << false;
        QTest::newRow("file to member, same size and date") << false << false << photos << QStringLiteral("a.txt") << none << photos << QStringLiteral("a.txt") << QStringLiteral("foo.zip") << true << true;
        QTest::newRow("file to member, other size") << false << false << photos << QStringLiteral("a.txt") << none << photos << QStringLiteral("a.txt") << QStringLiteral("foo.zip") << false << false;
    }
    void rules()
    {
        QFETCH(bool, across);
        QFETCH(bool, ignoreExtension);
        QFETCH(QString, oldDir);
        QFETCH(QString, oldName);
        QFETCH(QString, oldArchive);
        QFETCH(QString, newDir);
        QFETCH(QString, newName);
        QFETCH(QString, newArchive);
        QFETCH(bool, sameSizeAndDate);
        QFETCH(bool, taken);
        setOptions(across, ignoreExtension, true, false);
        // A plain file gets the size directly. A member gets it after being added under an archive
        // of size 999, so only the member's own size meets the size rule.
        const auto add = [](const QString &dir, const QString &name, const QString &archive, quint64 size) {
            const quint32 subdir = catalogBuilder::addDirectory(dir);
            if (archive.isEmpty())
                return catalogBuilder::addFile(name, subdir, size);
            const quint32 member = catalogBuilder::addMember(name, catalogBuilder::addFile(archive, subdir, 999));
            catalogue.fileRecords[member].size = size;
            return member;
        };
        // Both volumes carry the label Disk; the old one is volume 0, and the new records start at
        // newFirst.
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        setTexts(add(oldDir, oldName, oldArchive, 10), QStringLiteral("old comment"), QStringLiteral("old category"),
                 QStringLiteral("old extra"));
        catalogBuilder::endVolume();
        const quint32 newFirst = catalogue.fileRecordCount;
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        const quint32 fresh = add(newDir, newName, newArchive, sameSizeAndDate ? 10 : 11);
        catalogBuilder::endVolume();
        // The returned count is the number of new records that received texts: 1 when taken, 0
        // otherwise.
        QCOMPARE(copyComments(catalogue, 0, newFirst), std::optional<quint32>(taken ? 1 : 0));
        QCOMPARE(textsOf(fresh), taken ? QStringLiteral("old comment|old category|old extra") : QStringLiteral("||"));
    }

    // A comment found while indexing stays, the first old comment wins over
    // later ones; the last old category and extra information win, over
    // those found while indexing too.
    void whichTextsWin()
    {
        // With copying across subdirectories and extensions ignored, all three old files are
        // expected to match both new ones, since their paths differ only in letter case.
        setOptions(true, true, true, false);
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        const quint32 photos = catalogBuilder::addDirectory(QStringLiteral("/Photos"));
        setTexts(catalogBuilder::addFile(QStringLiteral("a.jpg"), photos), QStringLiteral("first"),
                 QStringLiteral("first category"));
        setTexts(catalogBuilder::addFile(QStringLiteral("a.png"), photos), QStringLiteral("second"),
                 QStringLiteral("second category"), QStringLiteral("second extra"));
        const quint32 lower = catalogBuilder::addDirectory(QStringLiteral("/photos"));
        setTexts(catalogBuilder::addFile(QStringLiteral("A.gif"), lower), {}, QStringLiteral("third category"));
        catalogBuilder::endVolume();
        const quint32 newFirst = catalogue.fileRecordCount;
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        const quint32 dir = catalogBuilder::addDirectory(QStringLiteral("/PHOTOS"));
        const quint32 plain = catalogBuilder::addFile(QStringLiteral("a.bmp"), dir);
        const quint32 found = catalogBuilder::addFile(QStringLiteral("a.tif"), dir);
        setTexts(found, QStringLiteral("found"), QStringLiteral("found category"), QStringLiteral("found extra"));
        catalogBuilder::endVolume();
        QCOMPARE(copyComments(catalogue, 0, newFirst), std::optional<quint32>(2));
        // plain gets the first comment (from a.jpg), the last category (from A.gif) and the only
        // extra information (from a.png).
        QCOMPARE(textsOf(plain), QStringLiteral("first|third category|second extra"));
        // found keeps its own comment, but its category and extra information are replaced by the
        // old ones.
        QCOMPARE(textsOf(found), QStringLiteral("found|third category|second extra"));
    }

    // The old records are those carrying the old volume's number, wherever
    // the volume record says its records start; those of other volumes give nothing.
    void oldRecordsFoundByTheirVolume()
    {
        catalogBuilder::beginVolume(QStringLiteral("Other"));
        setTexts(catalogBuilder::addFile(QStringLiteral("a.txt")), QStringLiteral("other volume"));
        catalogBuilder::endVolume();
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        setTexts(catalogBuilder::addFile(QStringLiteral("b.txt")), QStringLiteral("old"));
        catalogBuilder::endVolume();
        // The start is moved to a record that does not belong to this volume, so only the volume
        // number can lead to b.txt.
        catalogue.volumeRecords[1].firstFile = 500;
        const quint32 newFirst = catalogue.fileRecordCount;
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        const quint32 a = catalogBuilder::addFile(QStringLiteral("a.txt"));
        const quint32 b = catalogBuilder::addFile(QStringLiteral("b.txt"));
        catalogBuilder::endVolume();
        // Volume 1 is the old Disk, so the comment of a.txt on volume 0 is never used.
        QCOMPARE(copyComments(catalogue, 1, newFirst), std::optional<quint32>(1));
        QCOMPARE(textsOf(a), QStringLiteral("||"));
        QCOMPARE(textsOf(b), QStringLiteral("old||"));
    }

    // Without Copy_across_subdirs a directory is looked for where its name
    // first comes among the new records: a second directory of that name gets nothing.
    void firstDirectoryOfTheName()
    {
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        setTexts(catalogBuilder::addFile(QStringLiteral("a.txt"), catalogBuilder::addDirectory(QStringLiteral("/Docs"))),
                 QStringLiteral("old"));
        catalogBuilder::endVolume();
        const quint32 newFirst = catalogue.fileRecordCount;
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        const quint32 first = catalogBuilder::addFile(QStringLiteral("a.txt"), catalogBuilder::addDirectory(QStringLiteral("/Docs")));
        const quint32 second = catalogBuilder::addFile(QStringLiteral("a.txt"), catalogBuilder::addDirectory(QStringLiteral("/Docs")));
        catalogBuilder::endVolume();
        // The count is 1 because only the record in the first /Docs group is taken.
        QCOMPARE(copyComments(catalogue, 0, newFirst), std::optional<quint32>(1));
        QCOMPARE(textsOf(first), QStringLiteral("old||"));
        QCOMPARE(textsOf(second), QStringLiteral("||"));
    }

    // The ordered matching gives what the record-by-record scan gives.
    void equalsTheRecordByRecordScan_data()
    {
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("ignoreExtension");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("natural");
        // Sixteen rows, one per combination of the four options, read from the bits of row: bit 0
        // across, bit 1 ignore extension, bit 2 ignore case, bit 3 natural.
        for (int row = 0; row < 16; ++row) {
            QTest::addRow("across %d, ignore extension %d, ignore case %d, natural %d", row & 1, (row >> 1) & 1,
                          (row >> 2) & 1, (row >> 3) & 1)
                << bool(row & 1) << bool(row & 2) << bool(row & 4) << bool(row & 8);
        }
    }
    void equalsTheRecordByRecordScan()
    {
        QFETCH(bool, across);
        QFETCH(bool, ignoreExtension);
        QFETCH(bool, ignoreCase);
        QFETCH(bool, natural);
        setOptions(across, ignoreExtension, ignoreCase, natural);
        // Each of ten seeds rebuilds the catalogue. Volume 1 is the old Disk with texts; volumes 0
        // and 2 carry no volume comment, but their decorated records still bear texts that must
        // not be used. The new Disk follows with found texts of its own.
        for (quint32 seed = 1; seed <= 10; ++seed) {
            catalogBuilder::start(20000, 400, 10);
            QRandomGenerator random(seed);
            generateVolume(random, QStringLiteral("Before"), false);
            generateVolume(random, QStringLiteral("Disk"), true);
            generateVolume(random, QStringLiteral("After"), false);
            const quint32 newFirst = catalogue.fileRecordCount;
            generateVolume(random, QStringLiteral("Disk"), false);
            const Catalogue original = catalogue;
            const QStringList before = newTexts(newFirst);
            referenceCopy(1, newFirst);
            const QStringList expected = newTexts(newFirst);
            // This guards against generated data where nothing is copied, which would let the
            // comparison pass without testing anything.
            QVERIFY(expected != before);
            catalogue = original;
            QVERIFY(copyComments(catalogue, 1, newFirst));
            QCOMPARE(newTexts(newFirst), expected);
        }
    }

    // In natural order a digit run compares by its value: zeros in front do
    // not count, a run of zeros does.
    void digitRuns_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("taken");
        // With natural order on, file01 and file1 are equal, while file0 against file keeps a run
        // of zeros the other name lacks.
        QTest::newRow("leading zero") << QStringLiteral("file01.txt") << QStringLiteral("file1.txt") << true;
        QTest::newRow("zero run and none") << QStringLiteral("file0.txt") << QStringLiteral("file.txt") << false;
        QTest::newRow("zero in the middle") << QStringLiteral("a0b.txt") << QStringLiteral("ab.txt") << false;
        QTest::newRow("other value") << QStringLiteral("file10.txt") << QStringLiteral("file1.txt") << false;
    }
    void digitRuns()
    {
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        QFETCH(bool, taken);
        setOptions(false, false, true, true);
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        setTexts(catalogBuilder::addFile(oldName), QStringLiteral("old"));
        catalogBuilder::endVolume();
        const quint32 newFirst = catalogue.fileRecordCount;
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        const quint32 fresh = catalogBuilder::addFile(newName);
        catalogBuilder::endVolume();
        // The reference scan and copyComments each start from the same catalogue and must both
        // give the expected texts.
        const Catalogue original = catalogue;
        referenceCopy(0, newFirst);
        QCOMPARE(textsOf(fresh), taken ? QStringLiteral("old||") : QStringLiteral("||"));
        catalogue = original;
        QVERIFY(copyComments(catalogue, 0, newFirst));
        QCOMPARE(textsOf(fresh), taken ? QStringLiteral("old||") : QStringLiteral("||"));
    }

    // Enough names for the keys and the look-up to run on several threads.
    void manyNamesOnWorkerThreads_data()
    {
        QTest::addColumn<bool>("natural");
        QTest::newRow("plain forms") << false;
        QTest::newRow("collation keys") << true;
    }
    void manyNamesOnWorkerThreads()
    {
        QFETCH(bool, natural);
        setOptions(false, false, true, natural);
        // 350 directories of 100 files make 35,000 new records, set against as many old ones.
        catalogBuilder::start(100000, 1000, 10);
        QRandomGenerator random(7);
        const auto fill = [&random](bool withTexts) {
            catalogBuilder::beginVolume(QStringLiteral("Disk"));
            for (int d = 0; d < 350; ++d) {
                const quint32 subdir = catalogBuilder::addDirectory(QStringLiteral("/dir%1").arg(d));
                for (int f = 0; f < 100; ++f) {
                    const quint32 number = random.bounded(150);
                    // Names are file_ or FILE_ with a number below 150, zero-padded to a width of
                    // 1 to 3, so one number turns up in several case and padding forms.
                    const QString name = (random.bounded(4) == 0 ? QStringLiteral("FILE_%1.txt") : QStringLiteral("file_%1.txt"))
                                             .arg(number, int(random.bounded(1, 4)), 10, QLatin1Char('0'));
                    const quint32 file = catalogBuilder::addFile(name, subdir);
                    if (withTexts && random.bounded(3) == 0)
                        setTexts(file, QStringLiteral("c%1").arg(file), QStringLiteral("k%1").arg(file));
                }
            }
            catalogBuilder::endVolume();
        };
        fill(true);
        const quint32 newFirst = catalogue.fileRecordCount;
        fill(false);
        compareWithReferenceCopy(newFirst);
    }

    // Matches settled on the worker threads and matches left to the full
    // rules (other extension cases, archive members) in the same slices, and
    // new records with comments of their own.
    void sureAndUnsureMatchesOnWorkerThreads_data()
    {
        QTest::addColumn<bool>("ignoreExtension");
        QTest::addColumn<bool>("natural");
        for (int row = 0; row < 4; ++row) {
            QTest::addRow("ignore extension %d, natural %d", row & 1, (row >> 1) & 1) << bool(row & 1) << bool(row & 2);
        }
    }
    void sureAndUnsureMatchesOnWorkerThreads()
    {
        QFETCH(bool, ignoreExtension);
        QFETCH(bool, natural);
        setOptions(false, ignoreExtension, true, natural);
        catalogBuilder::start(120000, 1000, 10);
        // Lower- and upper-case txt exercise the extension case, jpg adds a different extension,
        // and zip makes archives.
        const QString extensions[] = {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("jpg"), QStringLiteral("zip")};
        QRandomGenerator random(11);
        const auto fill = [&](bool old) {
            catalogBuilder::beginVolume(QStringLiteral("Disk"));
            for (int d = 0; d < 400; ++d) {
                const quint32 subdir = catalogBuilder::addDirectory(QStringLiteral("/dir%1").arg(d));
                // Holds the latest zip file of the directory and is reset for each directory. 0
                // means none yet, so members only ever follow a zip in the same directory.
                quint32 archive = 0;
                for (int f = 0; f < 100; ++f) {
                    const QString name = QStringLiteral("file_%1.%2").arg(random.bounded(120)).arg(extensions[random.bounded(4)]);
                    // Once an archive exists, one record in five becomes a member of it.
                    const bool member = archive != 0 && random.bounded(5) == 0;
                    const quint32 file = member ? catalogBuilder::addMember(name, archive) : catalogBuilder::addFile(name, subdir);
                    // Only a plain zip file becomes the archive; a member whose name ends in .zip
                    // does not.
                    if (!member && name.endsWith(QLatin1String(".zip")))
                        archive = file;
                    // Old records get texts one time in three and new ones one time in twenty, so
                    // some new records have comments of their own to keep.
                    if (old ? random.bounded(3) == 0 : random.bounded(20) == 0)
                        setTexts(file, QStringLiteral("c%1").arg(file), QStringLiteral("k%1").arg(file));
                }
            }
            catalogBuilder::endVolume();
        };
        fill(true);
        const quint32 newFirst = catalogue.fileRecordCount;
        fill(false);
        compareWithReferenceCopy(newFirst);
    }
};

QTEST_GUILESS_MAIN(CommentCopyTest)
#include "tst_commentCopy.moc"
