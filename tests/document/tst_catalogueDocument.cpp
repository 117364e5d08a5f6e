/*
 * Tests CatalogueDocument by opening catalogues built in memory or written to temporary files,
 * running its operations, and comparing what a DocumentRecorder saw against expected lists. The
 * recorder's checks cover signal order, busy and modified arguments, replacements, the document's
 * name, whether it is modified, and the volumes it holds. init gives each test a fresh temporary
 * directory, a ScriptedHost and a recorder that owns the document. Replies queued on the host
 * answer the question an open asks. The operationsAreSaid table names each public non-const
 * function, and everyOperationHasARow reads the document's header so that no function is left
 * without a row or a test of its own.
 */
#include "document/catalogueDocument.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/queries/queryDriver.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/queries/specialQueries.h"
#include "catalog/store/programCatalogue.h"
#include "../catalog/catalogBuilder.h"
#include "builtCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "documentRecorder.h"
#include "fakeVolumes.h"
#include "fileBytes.h"
#include "fileSizeLimit.h"
#include "indexing/diskIndexer.h"
#include "scriptedHost.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Two volumes with a folder and files each, opened in `document`.
void openSample(CatalogueDocument &document)
{
    // Each volume gets one directory named after it, such as "/Photos", holding a.txt and b.txt.
    // Tests below address records 1, 2 and 3 of this catalogue by index.
    catalogBuilder::start();
    for (const char *volume : {"Photos", "Letters"}) {
        catalogBuilder::beginVolume(QString::fromLatin1(volume));
        const quint32 folder = catalogBuilder::addDirectory(QStringLiteral("/%1").arg(QLatin1String(volume)));
        catalogBuilder::addFile(QStringLiteral("a.txt"), folder, 1200);
        catalogBuilder::addFile(QStringLiteral("b.txt"), folder, 34);
        catalogBuilder::endVolume();
    }
    // A failed QVERIFY here returns only from this helper; QtTest still records the failure for
    // the calling test.
    QVERIFY(openBuilt(document, catalogue));
}

// What a save of `shown` writes, written to `path` from a copy of it.
QByteArray savedBytes(const Catalogue &shown, QString path)
{
    // writeCatalog takes the catalogue by non-const reference, so a copy is written and the shown
    // catalogue stays untouched. The copy has no follower, so the write tells the views nothing.
    // An empty result means the write failed.
    Catalogue copy = shown;
    return writeCatalog(copy, nullptr, path) ? readFileBytes(path) : QByteArray();
}

// What was in the catalogue before it was opened.
enum class Before { Nothing, Opened };
// What the second open is pointed at: a file written as a save writes it, that file overwritten
// with a line of text, or a path never created.
enum class File { Catalogue, NotACatalogue, Missing };
// The reply queued on the host for the merge question. It is unscoped so it passes through the int
// data column. NoQuestion marks rows where nothing is queued.
enum Answer { Merge, Discard, Cancel, NoQuestion = -1 };

using Names = QStringList;

// Builds the expected signal-name lists from Latin-1 literals.
Names words(std::initializer_list<const char *> list)
{
    Names out;
    for (const char *word : list)
        out << QString::fromLatin1(word);
    return out;
}

// One row of operationsAreSaid: the document's function it runs, what the
// document tells meanwhile and whether the catalogue is modified then.
struct SaidOperation
{
    // Row title, and also the string operationsAreSaid branches on.
    const char *name;
    // The function name everyOperationHasARow looks for in the header. Several rows may share one,
    // as editText and renameVolume do.
    const char *member;
    // Signal names in the order the recorder must see them after the row's own setup.
    Names said;
    // What isModified must return after the operation.
    bool modified;
};

// Built once as a function-local static and shared by operationsAreSaid_data and
// everyOperationHasARow.
const QList<SaidOperation> &saidOperations()
{
    static const QList<SaidOperation> rows{
        {"show all", "showAll", words({"selectionChanged"}), false},
        {"invert", "invertSelection", words({"selectionChanged"}), false},
        {"hide placeholders", "hidePlaceholders", words({"busyChanged", "busyChanged", "selectionChanged"}), false},
        {"sort", "sort", words({"busyChanged", "busyChanged", "selectionSorted"}), false},
        {"text edit", "editText", words({"modifiedChanged", "textsEdited"}), true},
        {"same text", "editText", Names(), false},
        {"volume rename", "renameVolume", words({"modifiedChanged", "volumesChanged"}), true},
        {"same volume name", "renameVolume", Names(), false},
        // The volume list's edits: its table and the file table show them at once.
        {"volume text", "editVolumeText", words({"modifiedChanged", "textsEdited"}), true},
        {"volume text copied down", "copyVolumeText", words({"modifiedChanged", "textsEdited"}), true},
        // Its sort is told before its selection, so the table's header shows it as before.
        {"duplicates", "queryDuplicates", words({"busyChanged", "busyChanged", "sortProgramUsed", "selectionChanged"}),
         false},
        {"not backed up", "queryNotBackedUp",
         words({"busyChanged", "busyChanged", "sortProgramUsed", "selectionChanged"}), false},
        {"text copied down", "copyTextDown", words({"modifiedChanged", "textsEdited"}), true},
        // Told once the list's edit has finished.
        {"listed volume rename", "renameListedVolume", words({"modifiedChanged", "volumesChanged"}), true},
        // The views stay away from the records meanwhile, and show them again where they are.
        {"volume removed", "removeVolume",
         words({"aboutToReplaceRecords", "volumesChanged", "modifiedChanged", "recordsKept"}), true},
        {"no volume of that name", "removeVolume", words({"aboutToReplaceRecords", "recordsKept"}), false},
        {"duplicate volumes purged", "purgeDuplicateVolumes",
         words({"aboutToReplaceRecords", "busyChanged", "busyChanged", "volumesChanged", "modifiedChanged",
                "recordsKept"}),
         true},
        {"no duplicate volumes", "purgeDuplicateVolumes",
         words({"aboutToReplaceRecords", "busyChanged", "busyChanged", "recordsKept"}), false},
        {"volume order", "setVolumeOrder", Names(), false},
        {"volumes sorted", "sortVolumes", words({"busyChanged", "busyChanged"}), false},
        {"all selected for timing", "selectAllForTiming", Names(), false},
        // The benchmark redisplays when it ends.
        {"sort timed", "sortForTiming", words({"busyChanged", "busyChanged"}), false},
        {"sized for indexing", "sizeForIndexing", Names(), false},
        {"disk indexed", "indexDisk", words({"modifiedChanged", "volumesChanged"}), true},
    };
    return rows;
}

// The functions of the document's public part that are not const: the ways
// to change it. Empty when the header cannot be read.
QStringList documentOperations()
{
    // The header path comes from the build as a macro. An unreadable header gives an empty list,
    // which everyOperationHasARow catches through its check for "sort".
    QFile header(QStringLiteral(KESTRAVA_DOCUMENT_HEADER));
    if (!header.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString text = QString::fromUtf8(header.readAll());
    // Line comments are stripped first so that a call written in a comment is not taken for a
    // declaration.
    text.remove(QRegularExpression(QStringLiteral("//[^\n]*")));
    // Only text from the first "public:" to the "signals:" after it is scanned. If either is
    // missing, the list is empty.
    const int from = text.indexOf(QLatin1String("public:"));
    const int to = text.indexOf(QLatin1String("signals:"), from);
    if (from < 0 || to < 0)
        return {};
    // A name, its parameters (default values may hold one level of brackets) and "const" after them.
    const QRegularExpression function(QStringLiteral("(\\w+)\\s*\\((?:[^()]|\\([^()]*\\))*\\)\\s*(const\\b)?"));
    QStringList operations;
    for (auto found = function.globalMatch(text.mid(from, to - from)); found.hasNext();) {
        const QRegularExpressionMatch declaration = found.next();
        const QString name = declaration.captured(1);
        // Const functions and the constructor are skipped, and each overloaded name is kept once.
        if (declaration.captured(2).isEmpty() && name != QLatin1String("CatalogueDocument")
            && !operations.contains(name))
            operations << name;
    }
    return operations;
}

} // namespace

// The enum classes need metatypes to serve as data columns. Answer is passed as an int instead.
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(File)

class tst_CatalogueDocument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void open_data();
    void open();
    void copyIsFollowedByNoOne();
    void save();
    void emptyCatalogueIsNotSaved();
    void failedSaveKeepsState_data();
    void failedSaveKeepsState();
    void close();
    void queryIsBusy();
    void operationsAreSaid_data();
    void operationsAreSaid();
    void everyOperationHasARow();

private:
    // A catalogue file of one volume named `volume`, written as a save writes it.
    QString writtenFile(const QString &name, const QString &volume);

    // Holds the files written by writtenFile and the save tests, and is removed with them when the
    // test ends.
    std::unique_ptr<QTemporaryDir> temp;
    std::unique_ptr<ScriptedHost> host;
    // Owns the document under test and records what it signals. cleanup resets it before the host.
    std::unique_ptr<DocumentRecorder> seen;
};

void tst_CatalogueDocument::init()
{
    // The builder is reset for every test, so one test's records never leak into the next.
    catalogBuilder::resetWithSmallCapacities();
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    host = std::make_unique<ScriptedHost>();
    seen = std::make_unique<DocumentRecorder>();
}

void tst_CatalogueDocument::cleanup()
{
    seen.reset();
    host.reset();
    // Empties the global catalogue that the builder and writer share, so the next test's builder
    // starts empty.
    clearDatabase(catalogue);
}

// For ("old.dir", "Old") this writes a one-volume catalogue named Old, holding Old.txt. The global
// catalogue is then cleared so it belongs to no document. An empty path is returned when the write
// fails.
QString tst_CatalogueDocument::writtenFile(const QString &name, const QString &volume)
{
    catalogBuilder::start();
    catalogBuilder::beginVolume(volume);
    catalogBuilder::addFile(QStringLiteral("%1.txt").arg(volume));
    catalogBuilder::endVolume();
    QString path = temp->filePath(name);
    if (!writeCatalog(catalogue, nullptr, path))
        return QString();
    clearDatabase(catalogue);
    return path;
}

void tst_CatalogueDocument::open_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<File>("file");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("loaded");
    // "old" and "new" map to the two written paths in open; an empty string expects no name.
    QTest::addColumn<QString>("name"); // "old", "new" or empty
    QTest::addColumn<QStringList>("volumes");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QList<bool>>("replacements");
    QTest::addColumn<Names>("signalNames");

    // The signals of an open that replaces the whole catalogue; modifiedChanged appears twice in
    // it.
    const Names replaced = words({"aboutToReplaceRecords", "modifiedChanged", "modifiedChanged", "nameChanged",
                                  "recordsReplaced", "volumesChanged"});
    // With nothing open there is no question. The new file loads unmodified, as a single
    // replacement reported true.
    QTest::newRow("into nothing") << Before::Nothing << File::Catalogue << int(NoQuestion) << true << "new"
                                  << words({"New"}) << false << QList<bool>{true} << replaced;
    QTest::newRow("discarding the one shown")
        << Before::Opened << File::Catalogue << int(Discard) << true << QStringLiteral("new") << words({"New"}) << false
        << QList<bool>{true} << replaced;
    // A merge keeps Old and appends New. It is modified because the merged catalogue matches
    // neither file, and the views are told the records were not wholly replaced.
    QTest::newRow("merged into the one shown")
        << Before::Opened << File::Catalogue << int(Merge) << true << QStringLiteral("new") << words({"Old", "New"}) << true
        << QList<bool>{false}
        // The merge looks for duplicate volume names in the sorted volumes.
        << words({"aboutToReplaceRecords", "busyChanged", "busyChanged", "modifiedChanged", "nameChanged",
                  "recordsReplaced", "volumesChanged"});
    // Cancelling changes nothing, so no signal is expected and the old name and volume stay.
    QTest::newRow("merge cancelled") << Before::Opened << File::Catalogue << int(Cancel) << false << "old"
                                     << words({"Old"}) << false << QList<bool>{} << Names{};
    // Without merging the old catalogue is gone before the file turns out bad.
    QTest::newRow("no catalogue, into nothing")
        << Before::Nothing << File::NotACatalogue << int(NoQuestion) << false << QString() << QStringList{} << false
        << QList<bool>{true} << words({"aboutToReplaceRecords", "modifiedChanged", "modifiedChanged", "recordsReplaced"});
    QTest::newRow("no catalogue, discarding the one shown")
        << Before::Opened << File::NotACatalogue << int(Discard) << false << QString() << QStringList{} << false
        << QList<bool>{true}
        << words({"aboutToReplaceRecords", "modifiedChanged", "modifiedChanged", "nameChanged", "recordsReplaced"});
    // A failed merge leaves the old catalogue and name. The views still see the replacement
    // bracket, reported false.
    QTest::newRow("no catalogue, merging") << Before::Opened << File::NotACatalogue << int(Merge) << false << "old"
                                           << words({"Old"}) << false << QList<bool>{false}
                                           << words({"aboutToReplaceRecords", "recordsReplaced"});
    // A missing file fails before any question is asked, so no reply is queued even though a
    // catalogue is open.
    QTest::newRow("missing file") << Before::Opened << File::Missing << int(NoQuestion) << false << "old"
                                  << words({"Old"}) << false << QList<bool>{} << Names{};
}

// Each outcome of an open drives the views once, in this order.
void tst_CatalogueDocument::open()
{
    QFETCH(Before, before);
    QFETCH(File, file);
    QFETCH(int, answer);
    QFETCH(bool, loaded);
    QFETCH(QString, name);
    QFETCH(QStringList, volumes);
    QFETCH(bool, modified);
    QFETCH(QList<bool>, replacements);
    QFETCH(Names, signalNames);

    // Both files are written for every row, even though rows that never open the old one do not
    // need it.
    const QString old = writtenFile(QStringLiteral("old.dir"), QStringLiteral("Old"));
    QString opened = writtenFile(QStringLiteral("new.dir"), QStringLiteral("New"));
    // Overwriting the new file keeps its ".dir" path but makes its content fail to load. The QFile
    // closes, flushing the line, when its block ends.
    if (file == File::NotACatalogue) {
        QFile bad(opened);
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("not a catalogue\n");
    } else if (file == File::Missing) {
        opened = temp->filePath(QStringLiteral("missing.dir"));
    }
    CatalogueDocument &document = seen->document;
    if (before == Before::Opened)
        QVERIFY(document.open(nullptr, old));
    // Drops the first open's signals, so only the opening under test is compared.
    seen->clear();
    // Only rows that expect a question queue a reply.
    if (answer != NoQuestion)
        host->answers.enqueue(answer);

    QCOMPARE(document.open(nullptr, opened), loaded);
    // On failure the message lists the signals actually seen, space-separated.
    QVERIFY2(seen->signalNames == signalNames, qPrintable(seen->signalNames.join(QLatin1Char(' '))));
    QCOMPARE(seen->replacements, replacements);
    QCOMPARE(document.name(), name == QLatin1String("old") ? old : name == QLatin1String("new") ? opened : QString());
    const Catalogue &shown = document.catalogue();
    QStringList names;
    for (quint32 v = 0; v < shown.volumeCount; ++v)
        names << shown.volumeRecords[v].name;
    QCOMPARE(names, volumes);
    QCOMPARE(document.isModified(), modified);
    // The last modifiedChanged argument must agree with the final state. Rows where none was sent
    // skip this check.
    if (!seen->modifiedCalls.isEmpty())
        QCOMPARE(seen->modifiedCalls.last(), modified);
    // A loaded catalogue starts with every file selected.
    if (loaded)
        QCOMPARE(shown.selectionCount, shown.fileRecordCount);
}

// A copy of the document's catalogue is no one's: its changes must not reach
// the views of the one the document holds.
void tst_CatalogueDocument::copyIsFollowedByNoOne()
{
    openSample(seen->document);
    seen->clear();
    const Catalogue &shown = seen->document.catalogue();
    // A copy is made by value, and the shown catalogue's follower is not carried over.
    Catalogue copy = shown;
    QVERIFY(!copy.follower.get());
    setModified(copy, true);
    noteVolumesChanged(copy);
    // Assigning over the copy again must not bring the follower back either.
    copy = shown;
    noteRecordsChanging(copy, true);
    // None of the four notes on the copy reached the recorder, while the shown catalogue still
    // keeps its follower.
    QVERIFY(seen->signalNames.isEmpty());
    QVERIFY(shown.follower.get());
}

// The document saves what the writer writes, takes the name with ".dir", and
// redisplays once for the cleared edit marks.
void tst_CatalogueDocument::save()
{
    CatalogueDocument &document = seen->document;
    openSample(document);
    // The edit marks record 2 with commentEdited, which a successful save must clear.
    QVERIFY(document.editText(2, commentText, QStringLiteral("edited")));
    QVERIFY(document.catalogue().fileRecords[2].editFlags & FileRecord::commentEdited);
    // The reference bytes come from a copy before the recorder is cleared, so the saved file can
    // be compared byte for byte.
    const QByteArray written = savedBytes(document.catalogue(), temp->filePath(QStringLiteral("written.dir")));
    QVERIFY(!written.isEmpty());
    seen->clear();

    // Given a name without a suffix, the document saves to and takes the name "saved.dir".
    QVERIFY(document.save(nullptr, temp->filePath(QStringLiteral("saved"))));
    QCOMPARE(document.name(), temp->filePath(QStringLiteral("saved.dir")));
    QCOMPARE(readFileBytes(document.name()), written);
    QVERIFY(!document.isModified());
    QCOMPARE(document.catalogue().fileRecords[2].editFlags & FileRecord::commentEdited, 0);
    QCOMPARE(seen->signalNames, (words({"modifiedChanged", "nameChanged", "editMarksCleared"})));
    QCOMPARE(seen->modifiedCalls, QList<bool>{false});

    // Saved again under its own name: the name stays and is not said again.
    seen->clear();
    // Saving under the current name leaves nameChanged out of the signals.
    QVERIFY(document.save(nullptr, document.name()));
    QCOMPARE(seen->signalNames, (words({"modifiedChanged", "editMarksCleared"})));
}

void tst_CatalogueDocument::emptyCatalogueIsNotSaved()
{
    const QString path = temp->filePath(QStringLiteral("empty.dir"));
    // A fresh document has no volumes. Saving it fails, writes no file and signals nothing.
    QVERIFY(!seen->document.save(nullptr, path));
    QVERIFY(!QFile::exists(path));
    QVERIFY(seen->document.name().isEmpty());
    QVERIFY(seen->signalNames.isEmpty());
}

void tst_CatalogueDocument::failedSaveKeepsState_data()
{
    QTest::addColumn<FillPoint>("point");
    // One row per fill point, titled by its words.
    for (const auto &[point, words] : fillPoints)
        QTest::newRow(words) << point;
}

// A save the disk cuts short leaves the file, the name, the edit marks and the
// unsaved state as they were, and tells the views nothing.
void tst_CatalogueDocument::failedSaveKeepsState()
{
    QFETCH(FillPoint, point);
    CatalogueDocument &document = seen->document;
    openSample(document);
    const QString path = temp->filePath(QStringLiteral("cat.dir"));
    QVERIFY(document.save(nullptr, path));
    const QByteArray before = readFileBytes(path);
    // A 2000-character comment makes the catalogue modified and larger than the file already saved
    // at path.
    QVERIFY(document.editText(3, commentText, QString(2000, QLatin1Char('c'))));
    const QString other = temp->filePath(QStringLiteral("other.dir"));
    const QString measured = temp->filePath(QStringLiteral("measured.dir"));
    // The full size of the save to come is measured on a copy, and the measuring file is removed
    // so only path can exist beforehand.
    const rlim_t total = rlim_t(savedBytes(document.catalogue(), measured).size());
    QVERIFY(total > 0 && QFile::remove(measured));
    seen->clear();

    // The failure is tried both over the existing file and at a new path.
    for (const QString &target : {path, other}) {
        {
            // The limit is scoped to the inner block, so it is lifted before the checks read
            // files.
            const FileSizeLimit limit(fillLimit(point, total));
            QVERIFY(!document.save(nullptr, target));
        }
        // The earlier file must still hold its old bytes, and no partial file may appear at the
        // new path.
        QCOMPARE(readFileBytes(path), before);
        QVERIFY(!QFile::exists(other));
        QCOMPARE(document.name(), path);
        QVERIFY(document.isModified());
        QVERIFY(document.catalogue().fileRecords[3].editFlags & FileRecord::commentEdited);
        QVERIFY2(seen->signalNames.isEmpty(), qPrintable(seen->signalNames.join(QLatin1Char(' '))));
    }
}

void tst_CatalogueDocument::close()
{
    const QString path = writtenFile(QStringLiteral("shown.dir"), QStringLiteral("Shown"));
    CatalogueDocument &document = seen->document;
    QVERIFY(document.open(nullptr, path));
    // The unsaved edit checks that close discards changes: the document ends unmodified and empty.
    QVERIFY(document.editText(1, commentText, QStringLiteral("unsaved")));
    seen->clear();

    document.close();
    QCOMPARE(document.catalogue().volumeCount, 0u);
    QCOMPARE(document.catalogue().fileRecordCount, 0u);
    QVERIFY(document.name().isEmpty());
    QVERIFY(!document.isModified());
    QCOMPARE(seen->signalNames, (words({"aboutToReplaceRecords", "nameChanged", "modifiedChanged", "recordsReplaced",
                                       "volumesChanged"})));
    // Closing reports one full replacement.
    QCOMPARE(seen->replacements, QList<bool>{true});
}

void tst_CatalogueDocument::queryIsBusy()
{
    openSample(seen->document);
    seen->clear();
    seen->document.query(placeholdersOutOfSelection());
    QCOMPARE(seen->signalNames, (words({"busyChanged", "busyChanged", "selectionChanged"})));
    // busyChanged is sent with true before the query and false after it.
    QCOMPARE(seen->busyCalls, (QList<bool>{true, false}));
}

void tst_CatalogueDocument::operationsAreSaid_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Names>("said");
    QTest::addColumn<bool>("modified");
    for (const SaidOperation &row : saidOperations())
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.said << row.modified;
}

// Each change the windows make is told to the views as it happens, and marks
// the catalogue modified when it changed what a save writes.
void tst_CatalogueDocument::operationsAreSaid()
{
    QFETCH(QString, operation);
    QFETCH(Names, said);
    QFETCH(bool, modified);
    CatalogueDocument &document = seen->document;
    openSample(document);
    const Catalogue &shown = document.catalogue();
    // Record 3's current comment is read before clearing, so "same text" can write it back
    // unchanged.
    const QString comment = shown.texts.text(shown.fileRecords[3], RecordText::comment);
    seen->clear();
    if (operation == QLatin1String("show all")) {
        document.showAll(false);
    } else if (operation == QLatin1String("invert")) {
        document.invertSelection();
    } else if (operation == QLatin1String("hide placeholders")) {
        document.hidePlaceholders();
        // Hiding placeholders leaves exactly the real files selected.
        QCOMPARE(shown.selectionCount, shown.realFileCount);
    } else if (operation == QLatin1String("sort")) {
        SortProgram byName;
        byName.append(BaseNameKey, -1);
        document.sort(nullptr, byName);
        QCOMPARE(document.sortProgram().keys[0], int(BaseNameKey));
    } else if (operation == QLatin1String("text edit")) {
        QVERIFY(document.editText(3, commentText, QStringLiteral("new")));
    } else if (operation == QLatin1String("same text")) {
        // Writing the same text returns false and must signal nothing.
        QVERIFY(!document.editText(3, commentText, comment));
    } else if (operation == QLatin1String("volume rename")) {
        QVERIFY(document.renameVolume(1, QStringLiteral("Notes")));
    } else if (operation == QLatin1String("same volume name")) {
        QVERIFY(!document.renameVolume(1, QStringLiteral("Letters")));
    } else if (operation == QLatin1String("volume text")) {
        // A volume's texts are edited through its firstFile record, which holds them for the whole
        // volume.
        const quint32 placeholder = shown.volumeRecords[1].firstFile;
        document.editVolumeText(placeholder, RecordText::comment, QStringLiteral("shelf 2"));
        QCOMPARE(shown.texts.text(shown.fileRecords[placeholder], RecordText::comment), QStringLiteral("shelf 2"));
    } else if (operation == QLatin1String("volume text copied down")) {
        // The source volume's text is set and its signals cleared first, so only the copy's
        // signals are compared.
        document.editVolumeText(shown.volumeRecords[0].firstFile, RecordText::comment, QStringLiteral("shelf 1"));
        seen->clear();
        const quint32 placeholder = shown.volumeRecords[1].firstFile;
        document.copyVolumeText(placeholder, RecordText::comment, shown.volumeRecords[0].firstFile);
        QCOMPARE(shown.texts.text(shown.fileRecords[placeholder], RecordText::comment), QStringLiteral("shelf 1"));
    } else if (operation == QLatin1String("duplicates")) {
        QVERIFY(document.queryDuplicates(nullptr, DuplicateQuery()));
        QCOMPARE(document.sortProgram().keys[0], int(BaseNameKey));
    } else if (operation == QLatin1String("not backed up")) {
        QVERIFY(document.queryNotBackedUp(nullptr, 0, false));
    } else if (operation == QLatin1String("text copied down")) {
        QVERIFY(document.editText(1, commentText, QStringLiteral("copied")));
        seen->clear();
        QVERIFY(document.copyTextDown(commentText, 2, 0));
        QCOMPARE(shown.texts.text(shown.fileRecords[2], RecordText::comment), QStringLiteral("copied"));
    } else if (operation == QLatin1String("listed volume rename")) {
        // The rename tells modifiedChanged at once and volumesChanged through a posted call.
        // Delivering the posted MetaCall events lets the final comparison see both signals.
        document.renameListedVolume(1, QStringLiteral("Notes"));
        QCOMPARE(shown.volumeRecords[1].name, QStringLiteral("Notes"));
        QCOMPARE(seen->signalNames, words({"modifiedChanged"}));
        QCoreApplication::sendPostedEvents(&document, QEvent::MetaCall);
    } else if (operation == QLatin1String("volume removed")) {
        QVERIFY(document.removeVolume(nullptr, QStringLiteral("Photos"), 0));
        QCOMPARE(shown.volumeCount, 1u);
    } else if (operation == QLatin1String("no volume of that name")) {
        QVERIFY(!document.removeVolume(nullptr, QStringLiteral("Music"), 0));
    } else if (operation == QLatin1String("duplicate volumes purged")) {
        // Renaming Letters to Photos makes a duplicate, so the purge has one volume to remove.
        QVERIFY(document.renameVolume(1, QStringLiteral("Photos")));
        seen->clear();
        QVERIFY(document.purgeDuplicateVolumes(nullptr));
        QCOMPARE(shown.volumeCount, 1u);
    } else if (operation == QLatin1String("no duplicate volumes")) {
        QVERIFY(!document.purgeDuplicateVolumes(nullptr));
    } else if (operation == QLatin1String("volume order")) {
        // Setting the volume order only stores it: there are no signals and the catalogue is not
        // modified.
        document.setVolumeOrder({1, -1});
        QCOMPARE(shown.volumeOrder.type, 1);
    } else if (operation == QLatin1String("volumes sorted")) {
        document.setVolumeOrder({1, 1});
        seen->clear();
        // sortVolumes fills order with volume indexes. Under order {1, 1}, Letters comes before
        // Photos.
        quint32 order[2] = {};
        document.sortVolumes(nullptr, order);
        QCOMPARE(shown.volumeRecords[order[0]].name, QStringLiteral("Letters"));
    } else if (operation == QLatin1String("all selected for timing")) {
        SortProgram byName;
        byName.append(BaseNameKey, 1);
        document.selectAllForTiming(byName);
    } else if (operation == QLatin1String("sort timed")) {
        SortProgram byName;
        byName.append(BaseNameKey, 1);
        document.selectAllForTiming(byName);
        seen->clear();
        QVERIFY(document.sortForTiming(nullptr, 1) >= 0);
    } else if (operation == QLatin1String("sized for indexing")) {
        // Closing first runs sizeForIndexing on an empty catalogue. Clearing then drops close's
        // own signals.
        document.close();
        seen->clear();
        document.sizeForIndexing(nullptr);
        QVERIFY(shown.fileCapacity() > 0);
    } else if (operation == QLatin1String("disk indexed")) {
        // A real temporary directory holding one 10-byte file stands as a disk registered under
        // the volume name Music. Indexing it adds a third volume and modifies the catalogue.
        const QTemporaryDir disk;
        FakeVolumes volumes;
        volumes.add(disk.path(), QStringLiteral("Music"));
        QVERIFY(writeFileBytes(disk.filePath(QStringLiteral("song.mp3")), QByteArray(10, 'x')));
        StopToken stop;
        DiskIndexer indexer(nullptr, stop, nullptr);
        IndexRequest request;
        request.root = disk.path();
        QVERIFY(document.indexDisk(indexer, request).volumeAdded);
        QCOMPARE(shown.volumeCount, 3u);
    } else {
        // A row without a branch fails instead of passing with no operation run.
        QFAIL(qPrintable(QStringLiteral("No operation is run for the row %1").arg(operation)));
    }
    QCOMPARE(seen->signalNames, said);
    QCOMPARE(document.isModified(), modified);
}

// A new operation of the document gets its row in operationsAreSaid; those
// with cases of their own here are named with them.
void tst_CatalogueDocument::everyOperationHasARow()
{
    const QStringList operations = documentOperations();
    // Reading at least "sort" shows the header was parsed. Otherwise an empty list would let the
    // test pass with nothing checked.
    QVERIFY2(operations.contains(QLatin1String("sort")), "no operations read from " KESTRAVA_DOCUMENT_HEADER);
    QStringList rowless = operations;
    for (const SaidOperation &row : saidOperations()) {
        // Each row must name a real operation, so a renamed or removed function fails here as
        // well.
        QVERIFY2(operations.contains(QLatin1String(row.member)),
                 qPrintable(QStringLiteral("the row \"%1\" runs %2, which is no operation of the document")
                                .arg(QLatin1String(row.name), QLatin1String(row.member))));
        rowless.removeAll(QLatin1String(row.member));
    }
    // Operations covered by tests of their own, paired with the slot signature of that test.
    const std::pair<const char *, const char *> ownCases[] = {
        {"open", "open()"}, {"save", "save()"}, {"close", "close()"}, {"query", "queryIsBusy()"}};
    for (const auto &[member, testCase] : ownCases) {
        // indexOfSlot checks the named test slot exists, so renaming a test breaks this pairing
        // loudly.
        QVERIFY2(metaObject()->indexOfSlot(testCase) >= 0, testCase);
        rowless.removeAll(QLatin1String(member));
    }
    // Any operation left over has neither a row nor a test, and is listed in the failure message.
    QVERIFY2(rowless.isEmpty(),
             qPrintable(QStringLiteral("operations of the document without a row: %1").arg(rowless.join(u' '))));
}

QTEST_MAIN(tst_CatalogueDocument)
#include "tst_catalogueDocument.moc"
