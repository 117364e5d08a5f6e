// The main window's paged file table: page arithmetic and status texts, the
// text, colour and span of every cell, and the size formatter.

#include "../catalog/catalogBuilder.h"
#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/queries/queryProgram.h"
#include "volumes/volTableModel.h"
#include "catalog/text/pluralForms.h"
#include "catalog/store/programCatalogue.h"
#include "designFixtures.h"
#include "options/tableDesign.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Installs a design the way the designer's Accept does; labels stay.
// Comment spans both rows of a two-row record.
QList<Placement> twoRowDesign()
{
    // Each placement reads field, row, column, then rows and columns spanned and alignment, as the
    // cell tests confirm: name over size in column 0, the comment down both rows of column 1, and
    // volume over category in column 2, so a record takes two rows and three columns.
    return {{FilenameField, 0, 0},
            {CommentField, 0, 1, 2, 1},
            {SizeField, 1, 0, 1, 1, Qt::AlignRight | Qt::AlignVCenter},
            {VolumeField, 0, 2},
            {CategoryField, 1, 2}};
}

// The comment spans five columns of a one-row record.
QList<Placement> wideCommentDesign()
{
    // One row of seven columns: the name in column 0, the comment over columns 1 to 5 and the size
    // in column 6, so each record has one span five cells wide.
    return {{FilenameField, 0, 0}, {CommentField, 0, 1, 1, 5}, {SizeField, 0, 6}};
}

// Records by role, for the cell tests. The texts the user edits are edited,
// and the numbers that point nowhere put in, once the catalogue is open (see
// editSample).
QHash<QString, quint32> buildSampleCatalogue()
{
    using namespace catalogBuilder;
    // Maps each role name to the record number that plays it; the cases look records up by these
    // names.
    QHash<QString, quint32> at;
    start(64, 8, 4);
    const quint32 alpha = beginVolume(QStringLiteral("Alpha"));
    // A volume's first record is its own placeholder, which the table shows as "<Volume>".
    at[QStringLiteral("volume placeholder")] = catalogue.volumeRecords[alpha].firstFile;
    const quint32 docs = addDirectory(QStringLiteral("/docs/2019"));
    // The directory's placeholder is the record just added, so its number is the count less one.
    at[QStringLiteral("subdir placeholder")] = catalogue.fileRecordCount - 1;
    at[QStringLiteral("file")] = addFile(QStringLiteral("report.txt"), docs, 12345);
    at[QStringLiteral("archive")] = addFile(QStringLiteral("bundle.zip"), docs, 2000);
    // The member belongs to the archive, so its row shows the archive's name and its directory.
    at[QStringLiteral("member")] = addMember(QStringLiteral("inner.doc"), at[QStringLiteral("archive")]);
    // Added without a size, so its name has no dot and its extension cell stays empty.
    at[QStringLiteral("no extension")] = addFile(QStringLiteral("readme"), docs);

    // Adds a file named after its key plus ".txt", files its number under the key and hands back
    // the record, so setRecordTexts can give it texts at once.
    const auto added = [&](const char *key) -> FileRecord & {
        const quint32 index = addFile(QString::fromLatin1(key) + QStringLiteral(".txt"), docs);
        at[QString::fromLatin1(key)] = index;
        return catalogue.fileRecords[index];
    };
    // The text arguments run comment, category, extra information, as the three deletions show:
    // only the category is given here.
    setRecordTexts(added("category deleted"), {}, QStringLiteral("Gone"));
    // Left without a category here; editSample gives it "Work".
    added("category edited");
    setRecordTexts(added("category kept"), {}, QStringLiteral("Old"));
    // Has no category at all, so its cell stays empty rather than showing "<Deleted>".
    added("category never set");
    setRecordTexts(added("comment deleted"), QStringLiteral("Gone"));
    setRecordTexts(added("extra deleted"), {}, {}, QStringLiteral("Gone"));
    setRecordTexts(added("comment kept"), QStringLiteral("note"));
    endVolume();

    beginVolume(QStringLiteral("Beta"));
    // Added with no directory, straight under the second volume.
    at[QStringLiteral("second volume file")] = addFile(QStringLiteral("x.dat"));
    endVolume();
    // A second disk with the first one's name, such as two backups of it.
    beginVolume(QStringLiteral("Alpha"));
    // editSample renames this volume to the name it already has; its cell must still count as
    // edited.
    at[QStringLiteral("volume renamed")] = addFile(QStringLiteral("volume renamed.txt"));
    endVolume();
    return at;
}

// One volume with a directory and enough files for `records` records in all;
// each file is named and sized by its record number.
void buildFlatCatalogue(quint32 records)
{
    using namespace catalogBuilder;
    // Sized to the records asked for with room to spare.
    start(records + 10, 8, 4);
    beginVolume(QStringLiteral("Alpha"));
    const quint32 dir = addDirectory(QStringLiteral("/d"));
    // Each file's name and size is the record number it is about to take: with 250 records,
    // records 0 and 1 are the placeholders and the files run from f2.txt (size 2) to f249.txt
    // (size 249).
    while (catalogue.fileRecordCount < records)
        addFile(QStringLiteral("f%1.txt").arg(catalogue.fileRecordCount), dir, catalogue.fileRecordCount);
    endVolume();
}

// Selects the first `files` files of a flat catalogue, as a query by size does.
void selectFirstFiles(CatalogueDocument &document, quint32 files)
{
    // Placeholders are hidden so only files can pass the size test.
    QueryProgram program;
    program.hidePlaceholders = true;
    // The first file is record 2, after the volume's and the directory's placeholders.
    program.maxSize = files + 1;
    // Files are sized by record number, so sizes 2 to files + 1 pass: for 120 files the limit is
    // 121, which admits records 2 to 121. For 0 files the limit is 1 and nothing passes.
    program.append(MaxSizeCode);
    document.query(program);
}

// Counts the paint events that reach the object it watches.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every paint go on; the filter only counts.
        return false;
    }
};

// Runs the event loop pass by pass until ten passes in a row paint nothing;
// false when that does not happen within a hundred.
bool paintingStops(const PaintCounter &counter)
{
    int quiet = 0;
    for (int pass = 0; pass < 100 && quiet < 10; ++pass) {
        const int before = counter.paints;
        QCoreApplication::processEvents();
        // Any pass that paints starts the run of quiet passes over again.
        quiet = counter.paints == before ? quiet + 1 : 0;
    }
    return quiet == 10;
}

// Colours no default palette uses, so a cell's background shows which entry it came from.
const QColor evenRow(10, 20, 30);
const QColor oddRow(40, 50, 60);
// The text colour of edited cells, told apart from the default black.
const QColor updated(70, 80, 90);

} // namespace

// Each case builds a catalogue, opens it in a main window and checks the file table's model, view
// and labels; cleanup clears all of it again.
class tst_FileTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paging_data();
    void paging();
    void offsetBeyondSelection_data();
    void offsetBeyondSelection();
    void statusTexts_data();
    void statusTexts();
    void emptyCatalogue();

    void cellTexts_data();
    void cellTexts();
    void timestamps_data();
    void timestamps();
    void rowColours_data();
    void rowColours();
    void editToolTip_data();
    void editToolTip();
    void editsAndRefresh();

    void twoRowDesignCells_data();
    void twoRowDesignCells();
    void spanDrawnOnce();
    void spansFollowScrolling();
    void spansFollowShorterRows();
    void spansAfterTwoRedisplays();
    void spansInViewTallerThanScreen();
    void idleAfterRedisplay();

    void modelContract();


private:
    // The window over what the case built, which it opens; the options the
    // cases assume are set after it, whose start-up installs the defaults.
    void startWindow();
    // The sample's texts and volume edited as the user edits them, and the
    // numbers that point nowhere put in.
    void editSample(const QHash<QString, quint32> &at);
    QHash<QString, quint32> startWithSample();
    const Catalogue &shown() const { return window->document().catalogue(); }
    QTableView *view() const { return fileView(*window); }
    FileTableModel *model() const { return fileTable(*window).model(); }
    // Shows the current selection from its first page in this design.
    void display(const QList<Placement> &design);
    // The spans of the records in sight, from the top of the view to its
    // bottom, that the view lacks.
    int missingSpansInSight() const;
    // The last row the view shows, whole or in part.
    int bottomRowInSight() const;

    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<MainWindow> window;
};

void tst_FileTable::initTestCase()
{
    // Stops the run unless the settings the cases write are kept apart from the user's.
    QVERIFY(settingsArePrivate());
    QVERIFY(installPluralForms());
    // Digit grouping with commas, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_FileTable::init()
{
    // Each case starts from the default settings, with a fresh host.
    removeSettingsFile();
    host = std::make_unique<ScriptedHost>();
}

void tst_FileTable::startWindow()
{
    // Dates come out as "yyyy-MM-dd"; the timestamp tests expect the time after it.
    window = std::make_unique<StartedWindow>(catalogue, QStringLiteral("yyyy-MM-dd"));
    FileRowColor[0] = evenRow;
    FileRowColor[1] = oddRow;
    UpdatedColor = updated;
    FileUseAltColors = true;
    // Three spaces before a member's name, as the default row of cellTexts expects.
    Indent_members = 3;
    // Unit 0 shows sizes as plain grouped byte counts, such as "12,345".
    Filesize_unit = 0;
    DateOnly = false;
}

void tst_FileTable::cleanup()
{
    // The window goes before the host, and the builder's catalogue is emptied so the next case
    // builds from nothing.
    window.reset();
    host.reset();
    clearDatabase(catalogue);
}

void tst_FileTable::editSample(const QHash<QString, quint32> &at)
{
    CatalogueDocument &document = window->document();
    // Each editText must succeed, or the case stops before checking cells that depend on the edit.
    QVERIFY(document.editText(at[QStringLiteral("category deleted")], categoryText, QString()));
    QVERIFY(document.editText(at[QStringLiteral("category edited")], categoryText, QStringLiteral("Work")));
    QVERIFY(document.editText(at[QStringLiteral("comment deleted")], commentText, QString()));
    QVERIFY(document.editText(at[QStringLiteral("extra deleted")], extraInfoText, QString()));
    // The volume list's rename, to the name it has.
    document.renameListedVolume(shown().fileRecords[at[QStringLiteral("volume renamed")]].volume,
                                QStringLiteral("Alpha"));
}

QHash<QString, quint32> tst_FileTable::startWithSample()
{
    // The catalogue must exist before the window opens it, and the edits go through that window's
    // document, hence this order.
    const QHash<QString, quint32> at = buildSampleCatalogue();
    startWindow();
    editSample(at);
    return at;
}

void tst_FileTable::display(const QList<Placement> &design)
{
    // The design goes into the settings first; setHeaders then lays the table out by it.
    useDesign(testSettings().tableDesign, design);
    fileTable(*window).setHeaders(true);
}

int tst_FileTable::missingSpansInSight() const
{
    // rowAt(0) is the row at the top edge of the viewport.
    const int top = view()->rowAt(0);
    const int rowsPerRecord = testSettings().tableDesign.value().rows();
    int missing = 0;
    // Starting from the first row of the topmost record counts a record cut off at the top too.
    // With two rows per record and row 7 at the top, the check starts at row 6.
    for (const CellSpan &span : model()->spansOnRows(top - top % rowsPerRecord, bottomRowInSight())) {
        // The comparison adds 1 for each span the view lacks or holds with a wrong size.
        missing += view()->rowSpan(span.row, span.column) != span.rows
            || view()->columnSpan(span.row, span.column) != span.columns;
    }
    return missing;
}

int tst_FileTable::bottomRowInSight() const
{
    const int bottom = view()->rowAt(view()->viewport()->height() - 1);
    // rowAt gives -1 below the last row, when the rows end before the viewport does; then the last
    // row of the model is the bottom one.
    return bottom < 0 ? model()->rowCount() - 1 : bottom;
}

void tst_FileTable::paging_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<quint32>>("offsets");
    QTest::addColumn<QString>("selectionText");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("forwardEnabled");

    // A case's steps are action names separated by single spaces.
    const auto steps = [](const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };
    const auto text = [](const char *shown) {
        return QStringLiteral("  250 items selected, %1 displayed  ").arg(QLatin1String(shown));
    };
    // With 100 records a page, "next" moves 100 at a time; "last" shows the final full page, 250 -
    // 100 = 150, not 200. The ranges in the label count from 1.
    QTest::newRow("next to the end") << steps("next next") << QList<quint32>{100, 200} << text("201-250") << true
                                     << false;
    QTest::newRow("last from the start") << steps("last") << QList<quint32>{150} << text("151-250") << true
                                         << false;
    QTest::newRow("previous back to the start")
        << steps("last previous previous") << QList<quint32>{150, 50, 0} << text("1-100") << false << true;
    QTest::newRow("first") << steps("next first") << QList<quint32>{100, 0} << text("1-100") << false << true;
}

void tst_FileTable::paging()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<quint32>, offsets);
    QFETCH(QString, selectionText);
    QFETCH(bool, backEnabled);
    QFETCH(bool, forwardEnabled);

    buildFlatCatalogue(250);
    startWindow();
    // By size backwards, so a record's number never equals its selection position.
    SortProgram backwards;
    // Sort key SizeKey with -1 puts the largest size first.
    backwards.append(SizeKey, -1);
    window->document().sort(window.get(), backwards);
    for (quint32 i = 0; i < shown().selectionCount; ++i)
        QVERIFY(shown().selectionList[i] != i);
    // A hundred records a page.
    Max_bunch = 100;
    display(twoRowDesign());
    // A fresh display starts at offset 0, where going back is off and going forward is on.
    QCOMPARE(fileTable(*window).displayOffset(), 0u);
    QVERIFY(!fileTable(*window).navigation().first->isEnabled());
    QVERIFY(fileTable(*window).navigation().next->isEnabled());

    const QHash<QString, QAction *> actions{{QStringLiteral("next"), fileTable(*window).navigation().next},
                                            {QStringLiteral("previous"), fileTable(*window).navigation().previous},
                                            {QStringLiteral("first"), fileTable(*window).navigation().first},
                                            {QStringLiteral("last"), fileTable(*window).navigation().last}};
    for (int i = 0; i < steps.size(); ++i) {
        QAction *action = actions.value(steps[i]);
        // An action is only triggered while it is enabled; the failure message names the step.
        QVERIFY2(action->isEnabled(), qPrintable(steps[i]));
        action->trigger();
        QCOMPARE(fileTable(*window).displayOffset(), offsets[i]);
    }

    const quint32 offset = offsets.last();
    // The page ends at the selection's end. From offset 200 it holds records 200 to 249, 50
    // records and 100 rows in the two-row design.
    const quint32 end = qMin(offset + 100, 250u);
    QCOMPARE(model()->firstEntry(), offset);
    QCOMPARE(model()->rowCount(), int(end - offset) * 2);
    QCOMPARE(model()->columnCount(), 3);
    // Both rows of the first and last record on the page show that record.
    QCOMPARE(model()->recordAt(model()->index(1, 0)), &shown().fileRecords[shown().selectionList[offset]]);
    QCOMPARE(model()->recordAt(model()->index(model()->rowCount() - 1, 0)), &shown().fileRecords[shown().selectionList[end - 1]]);
    QCOMPARE(selectionCountsLabel(*window)->text(), selectionText);
    QCOMPARE(fileTable(*window).navigation().first->isEnabled(), backEnabled);
    QCOMPARE(fileTable(*window).navigation().previous->isEnabled(), backEnabled);
    QCOMPARE(fileTable(*window).navigation().next->isEnabled(), forwardEnabled);
    QCOMPARE(fileTable(*window).navigation().last->isEnabled(), forwardEnabled);
    QVERIFY(fileTable(*window).navigation().fitWidth->isEnabled());
}

void tst_FileTable::offsetBeyondSelection_data()
{
    QTest::addColumn<quint32>("selected");
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<QString>("selectionText");

    // The page shown is at offset 200. When the selection ends at or before it, the offset drops
    // to the selection size less one page: 120 - 100 = 20. It stops at 0 when fewer than a page
    // remain (50). With 201 selected, offset 200 still holds a record and stays.
    QTest::newRow("shrank below the page") << 120u << 20u << "  120 items selected, 21-120 displayed  ";
    QTest::newRow("shrank to the offset") << 200u << 100u << "  200 items selected, 101-200 displayed  ";
    QTest::newRow("shrank to one page") << 50u << 0u << "  50 items selected, 1-50 displayed  ";
    QTest::newRow("still inside") << 201u << 200u << "  201 items selected, 201-201 displayed  ";
}

// A redisplay that keeps the page, after the selection shrank below the
// current offset, shows the last page.
void tst_FileTable::offsetBeyondSelection()
{
    QFETCH(quint32, selected);
    QFETCH(quint32, offset);
    QFETCH(QString, selectionText);

    buildFlatCatalogue(250);
    startWindow();
    Max_bunch = 100;
    display(oneFieldPerColumn());
    fileTable(*window).navigation().next->trigger();
    fileTable(*window).navigation().next->trigger();
    QCOMPARE(fileTable(*window).displayOffset(), 200u);

    // The selection shrinks under the page shown: the document tells no view.
    {
        // The blocker keeps the window from hearing of the new selection; it learns of it only
        // through the redisplay below.
        const QSignalBlocker unheard(&window->document());
        selectFirstFiles(window->document(), selected);
    }
    QCOMPARE(shown().selectionCount, selected);
    window->slot_updateDisplay(false);
    QCOMPARE(fileTable(*window).displayOffset(), offset);
    QCOMPARE(model()->firstEntry(), offset);
    // One row per record in this design.
    QCOMPARE(model()->rowCount(), int(qMin(offset + 100, selected) - offset));
    QCOMPARE(selectionCountsLabel(*window)->text(), selectionText);
}

void tst_FileTable::statusTexts_data()
{
    QTest::addColumn<quint32>("records");
    QTest::addColumn<quint32>("selected");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("selectionText");
    QTest::addColumn<QString>("countsText");
    QTest::addColumn<QString>("stateText");

    // The whole catalogue is selected, placeholders included, so 1,234 items. Records 0 and 1 are
    // the volume and directory placeholders, which leaves 1,232 files.
    QTest::newRow("grouped counts") << 1234u << 1234u << false << "  1,234 items selected, 1-100 displayed  "
                                    << "  1,232 files, 1 directory, 1 disk  "
                                    << "Ready";
    // This case edits a record after the save, so the state label reports unsaved changes.
    QTest::newRow("short page") << 10u << 10u << true << "  10 items selected, 1-10 displayed  "
                                << "  8 files, 1 directory, 1 disk  "
                                << "Unsaved changes";
    QTest::newRow("one of each") << 3u << 1u << false << "  1 item selected, 1-1 displayed  "
                                 << "  1 file, 1 directory, 1 disk  "
                                 << "Ready";
    // A size limit of 1 admits no file.
    QTest::newRow("nothing selected") << 10u << 0u << false << "  No items selected  "
                                      << "  8 files, 1 directory, 1 disk  "
                                      << "Ready";
}

void tst_FileTable::statusTexts()
{
    QFETCH(quint32, records);
    QFETCH(quint32, selected);
    QFETCH(bool, modified);
    QFETCH(QString, selectionText);
    QFETCH(QString, countsText);
    QFETCH(QString, stateText);

    buildFlatCatalogue(records);
    startWindow();
    const QTemporaryDir folder;
    // Saving gives the name label a real path and leaves the document unmodified.
    const QString name = folder.filePath(QStringLiteral("my disks.dir"));
    QVERIFY(window->document().save(nullptr, name));
    // No query when every record is to stay selected, so the placeholders are counted too.
    if (selected < records) {
        selectFirstFiles(window->document(), selected);
        QCOMPARE(shown().selectionCount, selected);
    }
    if (modified)
        QVERIFY(window->document().editText(records - 1, commentText, QStringLiteral("edited")));
    Max_bunch = 100;
    display(oneFieldPerColumn());

    // The label pads the path with two spaces on each side and uses the platform's separators.
    QCOMPARE(databaseNameLabel(*window)->text(), QStringLiteral("  %1  ").arg(QDir::toNativeSeparators(name)));
    QCOMPARE(databaseCountsLabel(*window)->text(), countsText);
    QCOMPARE(selectionCountsLabel(*window)->text(), selectionText);
    QCOMPARE(stateLabel(*window)->text(), stateText);
    // Fitting the widths is offered only while something is selected.
    QCOMPARE(fileTable(*window).navigation().fitWidth->isEnabled(), selected != 0);
    QCOMPARE(model()->rowCount(), int(qMin(selected, 100u)));
}

void tst_FileTable::emptyCatalogue()
{
    buildFlatCatalogue(250);
    startWindow();
    Max_bunch = 100;
    display(oneFieldPerColumn());
    const CatalogueTableView::NavigationActions &paging = fileTable(*window).navigation();
    // On the second page, so going back is enabled as well as going forward.
    paging.next->trigger();
    volumeList(*window).setPage(1, 9, 0);
    // Every paging action is live before the catalogue goes.
    for (QAction *action : {paging.first, paging.previous, paging.next, paging.last})
        QVERIFY(action->isEnabled());
    // Taken while the record exists, to show that the model answers it with nothing once the
    // catalogue is closed.
    const QModelIndex stale = model()->index(0, 0);

    window->document().close();
    QCOMPARE(stateLabel(*window)->text(), QStringLiteral("No database loaded"));
    QCOMPARE(databaseNameLabel(*window)->text(), QStringLiteral("Database name"));
    QCOMPARE(databaseCountsLabel(*window)->text(), QStringLiteral("Database item count"));
    QCOMPARE(selectionCountsLabel(*window)->text(), QStringLiteral("Selected item count"));
    for (QAction *action : {paging.first, paging.previous, paging.next, paging.last})
        QVERIFY(!action->isEnabled());
    // Closing leaves the model with no rows or columns and empties the volume list.
    QCOMPARE(model()->rowCount(), 0);
    QCOMPARE(model()->columnCount(), 0);
    QCOMPARE(volumeList(*window).rowCount(), 0);
    QVERIFY(!model()->data(stale, Qt::DisplayRole).isValid());
    QVERIFY(!model()->data(stale, Qt::BackgroundRole).isValid());
}

void tst_FileTable::cellTexts_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("indent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("edited");

    // The default indent of 3 matches the one startWindow installs.
    const auto row = [](const char *name, const char *record, int field, const char *text, bool edited = false,
                        int indent = 3) {
        QTest::newRow(name) << QString::fromLatin1(record) << field << indent << QString::fromUtf8(text) << edited;
    };
    // A volume placeholder shows "<Volume>" and its volume's name, with every file-specific cell
    // empty.
    row("volume placeholder name", "volume placeholder", FilenameField, "<Volume>");
    row("volume placeholder extension", "volume placeholder", ExtensionField, "");
    row("volume placeholder volume", "volume placeholder", VolumeField, "Alpha");
    row("volume placeholder subdirectory", "volume placeholder", SubdirectoryField, "");
    row("volume placeholder size", "volume placeholder", SizeField, "");
    row("volume placeholder timestamp", "volume placeholder", TimestampField, "");
    row("subdir placeholder name", "subdir placeholder", FilenameField, "<Subdir>");
    row("subdir placeholder subdirectory", "subdir placeholder", SubdirectoryField, "/docs/2019");
    row("subdir placeholder size", "subdir placeholder", SizeField, "");

    row("file name", "file", FilenameField, "report.txt");
    row("file extension", "file", ExtensionField, "txt");
    row("file volume", "file", VolumeField, "Alpha");
    row("file subdirectory", "file", SubdirectoryField, "/docs/2019");
    row("file archive", "file", ArchiveField, "");
    row("file size grouped", "file", SizeField, "12,345");
    row("file timestamp", "file", TimestampField, "2019-05-06 10:20:30");
    row("no extension", "no extension", ExtensionField, "");
    row("second volume", "second volume file", VolumeField, "Beta");

    // Three spaces of indent; with 0 the name stands flush.
    row("member indented", "member", FilenameField, "   inner.doc");
    row("member without indent", "member", FilenameField, "inner.doc", false, 0);
    row("member extension", "member", ExtensionField, "doc");
    row("member archive", "member", ArchiveField, "bundle.zip");
    row("member subdirectory is its archive's", "member", SubdirectoryField, "/docs/2019");
    row("archive itself not indented", "archive", FilenameField, "bundle.zip");

    // A deleted text shows "<Deleted>" in the edited colour, whatever text the record held before.
    row("category deleted", "category deleted", CategoryField, "<Deleted>", true);
    row("category edited", "category edited", CategoryField, "Work", true);
    row("category unedited", "category kept", CategoryField, "Old");
    row("category never set", "category never set", CategoryField, "");
    row("comment deleted", "comment deleted", CommentField, "<Deleted>", true);
    row("comment unedited", "comment kept", CommentField, "note");
    row("extra info deleted", "extra deleted", ExtraInfoField, "<Deleted>", true);
    // Renaming a volume to its own name still marks the cell as edited.
    row("volume renamed", "volume renamed", VolumeField, "Alpha", true);
    // Only the volume cell counts the rename; the record's category stays empty.
    row("renamed volume's category", "volume renamed", CategoryField, "");

}

void tst_FileTable::cellTexts()
{
    QFETCH(QString, record);
    QFETCH(int, field);
    QFETCH(int, indent);
    QFETCH(QString, text);
    QFETCH(bool, edited);

    const QHash<QString, quint32> at = startWithSample();
    QVERIFY(at.contains(record));
    // Set after the window has started, which otherwise would install its own value.
    Indent_members = indent;
    display(oneFieldPerColumn());

    // The selection holds every record in order, so the row is the record number.
    const QModelIndex index = model()->index(int(at[record]), field);
    QVERIFY(index.isValid());
    // In this design the column number is the field number.
    QCOMPARE(model()->fieldAt(index), field);
    QCOMPARE(model()->data(index, Qt::DisplayRole).toString(), text);
    QCOMPARE(model()->data(index, Qt::EditRole).toString(), text);
    // Edited cells use the installed edit colour; all other cells use black.
    QCOMPARE(model()->data(index, Qt::ForegroundRole).value<QColor>(), edited ? updated : QColor(Qt::black));
    // Every field of this design is aligned left and centred vertically.
    QCOMPARE(model()->data(index, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

void tst_FileTable::timestamps_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("dateOnly");
    QTest::addColumn<QString>("text");

    // The builder gives the file the time 10:20:30, which this case leaves as is. Dates before
    // 1601 and missing dates show nothing, in either format.
    QTest::newRow("date and time") << QDate(2019, 5, 6) << false << "2019-05-06 10:20:30";
    QTest::newRow("date only") << QDate(2019, 5, 6) << true << "2019-05-06";
    QTest::newRow("1 January 1601") << QDate(1601, 1, 1) << false << "1601-01-01 10:20:30";
    QTest::newRow("31 December 1600") << QDate(1600, 12, 31) << false << "";
    QTest::newRow("1 January 1600, date only") << QDate(1600, 1, 1) << true << "";
    QTest::newRow("no date") << QDate() << false << "";
}

void tst_FileTable::timestamps()
{
    QFETCH(QDate, date);
    QFETCH(bool, dateOnly);
    QFETCH(QString, text);

    const QHash<QString, quint32> at = buildSampleCatalogue();
    const quint32 file = at.value(QStringLiteral("file"));
    // Set before the window opens the catalogue, so the window reads it from the start.
    catalogue.fileRecords[file].date = date;
    startWindow();
    editSample(at);
    DateOnly = dateOnly;
    display(oneFieldPerColumn());
    QCOMPARE(model()->data(model()->index(int(file), TimestampField), Qt::DisplayRole).toString(), text);
}

void tst_FileTable::rowColours_data()
{
    QTest::addColumn<bool>("twoRows");
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<QList<int>>("colours"); // per record on the page

    // With the glob, the six files selected are f2, f4, f6, f8, f10 and f12. From offset 1 the
    // page holds five records, starting at an odd position, so its colours begin at the second
    // entry.
    QTest::newRow("one row per record") << false << 0u << true << QList<int>{0, 1, 0, 1, 0, 1};
    QTest::newRow("two rows per record") << true << 0u << true << QList<int>{0, 1, 0, 1, 0, 1};
    QTest::newRow("page at an odd position") << true << 1u << true << QList<int>{1, 0, 1, 0, 1};
    // With alternation off every record takes the first colour.
    QTest::newRow("alternation off") << true << 1u << false << QList<int>{0, 0, 0, 0, 0};
}

// The parity is that of the selection position; the selection holds only even
// record numbers: the files whose names end in an even digit.
void tst_FileTable::rowColours()
{
    QFETCH(bool, twoRows);
    QFETCH(quint32, offset);
    QFETCH(bool, alternate);
    QFETCH(QList<int>, colours);

    buildFlatCatalogue(14);
    startWindow();
    // Of f2.txt to f13.txt, only names ending in an even digit match.
    window->document().query(textSearchProgram(QStringLiteral("f*[02468].txt"), true, false, 0, false));
    QCOMPARE(shown().selectionCount, 6u);
    for (quint32 i = 0; i < shown().selectionCount; ++i)
        QCOMPARE(shown().selectionList[i] % 2, 0u);
    FileUseAltColors = alternate;
    display(twoRows ? twoRowDesign() : oneFieldPerColumn());
    fileTable(*window).showPageFrom(offset);

    const int perRecord = twoRows ? 2 : 1;
    // Five or six records, times the rows each takes.
    QCOMPARE(model()->rowCount(), colours.size() * perRecord);
    const QColor palette[2] = {evenRow, oddRow};
    for (int row = 0; row < model()->rowCount(); ++row)
        for (int column = 0; column < model()->columnCount(); ++column)
            QCOMPARE(model()->data(model()->index(row, column), Qt::BackgroundRole).value<QColor>(),
                     palette[colours[row / perRecord]]);
}

void tst_FileTable::editToolTip_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("tip");

    // The hint appears only on the current cell, and only for the four fields the user can edit.
    QTest::newRow("volume, current") << int(VolumeField) << true << true;
    QTest::newRow("category, current") << int(CategoryField) << true << true;
    QTest::newRow("comment, current") << int(CommentField) << true << true;
    QTest::newRow("extra info, current") << int(ExtraInfoField) << true << true;
    QTest::newRow("filename, current") << int(FilenameField) << true << false;
    QTest::newRow("size, current") << int(SizeField) << true << false;
    QTest::newRow("volume, not current") << int(VolumeField) << false << false;
}

void tst_FileTable::editToolTip()
{
    QFETCH(int, field);
    QFETCH(bool, current);
    QFETCH(bool, tip);

    startWithSample();
    display(oneFieldPerColumn());
    // Row 3 is checked; when it is not meant to be current, the same column of row 2 is made
    // current instead.
    const QModelIndex index = model()->index(3, field);
    view()->setCurrentIndex(current ? index : model()->index(2, field));
    QCOMPARE(model()->data(index, Qt::ToolTipRole).toString(),
             tip ? QStringLiteral("F2 or double-click to edit") : QString());
}

void tst_FileTable::editsAndRefresh()
{
    startWithSample();
    display(oneFieldPerColumn());
    // Only the edit role is an edit; the model itself stores nothing (the
    // table view does, so it is cut off here).
    QObject::disconnect(model(), &FileTableModel::signal_fileEditCompleted, &fileTable(*window), nullptr);
    QSignalSpy edits(model(), &FileTableModel::signal_fileEditCompleted);
    QSignalSpy changes(model(), &QAbstractItemModel::dataChanged);
    const QModelIndex cell = model()->index(4, CommentField);
    const QString before = shown().texts.text(shown().fileRecords[4], RecordText::comment);

    // Writing the display role is accepted but does not count as an edit.
    QVERIFY(model()->setData(cell, QStringLiteral("shown"), Qt::DisplayRole));
    QCOMPARE(edits.count(), 0);
    // The edit role emits the index and the typed text. With the handler cut off the comment keeps
    // its old text, and no dataChanged fires.
    QVERIFY(model()->setData(cell, QStringLiteral("typed"), Qt::EditRole));
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits[0][0].value<QModelIndex>(), cell);
    QCOMPARE(edits[0][1].toString(), QStringLiteral("typed"));
    QCOMPARE(shown().texts.text(shown().fileRecords[4], RecordText::comment), before);
    QCOMPARE(changes.count(), 0);

    // A refresh is a single dataChanged from the top left cell to the bottom right one.
    model()->refreshAllCells();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes[0][0].value<QModelIndex>(), model()->index(0, 0));
    QCOMPARE(changes[0][1].value<QModelIndex>(),
             model()->index(model()->rowCount() - 1, model()->columnCount() - 1));

    // Headers: horizontal display texts only.
    QSignalSpy headers(model(), &QAbstractItemModel::headerDataChanged);
    // Vertical headers and roles other than display are refused and change nothing.
    QVERIFY(!model()->setHeaderData(1, Qt::Vertical, QStringLiteral("x"), Qt::DisplayRole));
    QVERIFY(!model()->setHeaderData(1, Qt::Horizontal, QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(headers.count(), 0);
    QVERIFY(model()->setHeaderData(1, Qt::Horizontal, QStringLiteral("Ext."), Qt::DisplayRole));
    QCOMPARE(headers.count(), 1);
    QCOMPARE(model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Ext."));
    // The model gives no vertical header texts.
    QVERIFY(!model()->headerData(1, Qt::Vertical, Qt::DisplayRole).isValid());

    // With nothing open the table has no cells, so a refresh emits nothing.
    window->document().close();
    changes.clear();
    model()->refreshAllCells();
    QCOMPARE(changes.count(), 0);
}

void tst_FileTable::twoRowDesignCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("editable");

    // Field -1 marks a cell that a span covers. Rows 2 and 3 hold the second record, laid out the
    // same way.
    QTest::newRow("name") << 0 << 0 << int(FilenameField) << false;
    QTest::newRow("size below the name") << 1 << 0 << int(SizeField) << false;
    QTest::newRow("comment's first cell") << 0 << 1 << int(CommentField) << true;
    QTest::newRow("cell covered by comment") << 1 << 1 << -1 << false;
    QTest::newRow("volume") << 0 << 2 << int(VolumeField) << true;
    QTest::newRow("category below volume") << 1 << 2 << int(CategoryField) << true;
    QTest::newRow("second record, comment") << 2 << 1 << int(CommentField) << true;
    QTest::newRow("second record, covered") << 3 << 1 << -1 << false;
}

void tst_FileTable::twoRowDesignCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, field);
    QFETCH(bool, editable);

    startWithSample();
    display(twoRowDesign());
    QCOMPARE(model()->rowCount(), int(shown().selectionCount) * 2);
    QCOMPARE(model()->columnCount(), 3);
    // A column's header lists its fields from top to bottom.
    QCOMPARE(model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Filename\nSize"));
    QCOMPARE(model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Comment"));
    QCOMPARE(model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Volume\nCategory"));

    const QModelIndex index = model()->index(row, column);
    QCOMPARE(model()->fieldAt(index), field);
    // Covered cells are not editable, and neither are name or size; all cells stay enabled.
    QCOMPARE(bool(model()->flags(index) & Qt::ItemIsEditable), editable);
    QVERIFY(model()->flags(index) & Qt::ItemIsEnabled);
    if (field < 0) {
        // A covered cell gives no text, alignment or colour, so it draws nothing under the span.
        QVERIFY(!model()->data(index, Qt::DisplayRole).isValid());
        QVERIFY(!model()->data(index, Qt::TextAlignmentRole).isValid());
        QVERIFY(!model()->data(index, Qt::ForegroundRole).isValid());
    } else {
        // The alignment comes from the field's placement, so the size cell is aligned right.
        QCOMPARE(model()->data(index, Qt::TextAlignmentRole).toInt(), testSettings().tableDesign.value()[field].alignment);
    }
}

void tst_FileTable::spanDrawnOnce()
{
    startWithSample();
    display(twoRowDesign());
    // Spans appear only once the window is shown and painting begins.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Painting asks for the first cell's text, which sets the span.
    QTRY_COMPARE(view()->rowSpan(0, 1), 2);
    QTRY_COMPARE(view()->rowSpan(2, 1), 2);
    // The comment spans rows only; no other column spans.
    QCOMPARE(view()->columnSpan(0, 1), 1);
    QCOMPARE(view()->rowSpan(0, 0), 1);
    QCOMPARE(view()->rowSpan(0, 2), 1);
    const QRect spanned = view()->visualRect(model()->index(0, 1));
    QCOMPARE(spanned.top(), view()->visualRect(model()->index(0, 0)).top());
    QCOMPARE(spanned.bottom(), view()->visualRect(model()->index(1, 0)).bottom());

    // A new page starts without the old spans.
    window->slot_updateDisplay(true);
    // Right after the new page the span is gone; painting brings it back.
    QCOMPARE(view()->rowSpan(0, 1), 1);
    QTRY_COMPARE(view()->rowSpan(0, 1), 2);
}

// Only the rows in sight get their spans: the records scrolled to get theirs then.
void tst_FileTable::spansFollowScrolling()
{
    buildFlatCatalogue(250);
    startWindow();
    // One page holds all 250 records, 500 rows, so the last record is far below the view.
    Max_bunch = 1000;
    display(twoRowDesign());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(view()->rowSpan(0, 1), 2);
    // The last record's first row.
    const int lastRecordRow = model()->rowCount() - 2;
    QCOMPARE(view()->rowSpan(lastRecordRow, 1), 1);

    view()->scrollToBottom();
    QTRY_COMPARE(view()->rowSpan(lastRecordRow, 1), 2);
    // Only the comment column spans.
    QCOMPARE(view()->rowSpan(lastRecordRow, 0), 1);
}

// Rows made shorter bring records into sight without any scrolling: they get
// their spans then, whether a drag at the margin or the row height box did it.
void tst_FileTable::spansFollowShorterRows()
{
    buildFlatCatalogue(250);
    startWindow();
    Max_bunch = 1000;
    // Tall rows let few records fit in the view.
    File_row_height = 80;
    display(twoRowDesign());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(view()->rowSpan(0, 1), 2);
    // The first two-row record wholly below the view.
    const int firstHidden = (bottomRowInSight() + 2) / 2 * 2;
    QCOMPARE(view()->rowSpan(firstHidden, 1), 1);

    // Each row above is resized, as a drag at the header margin would.
    for (int row = 0; row < firstHidden; ++row)
        view()->verticalHeader()->resizeSection(row, 30);
    QVERIFY(bottomRowInSight() > firstHidden);
    QTRY_COMPARE(missingSpansInSight(), 0);
    const int hiddenAfterDrag = (bottomRowInSight() + 2) / 2 * 2;
    QCOMPARE(view()->rowSpan(hiddenAfterDrag, 1), 1);

    // findChild returns the window's first spin box, which this case uses as the row height box.
    window->findChild<QSpinBox *>()->setValue(30);
    QTRY_VERIFY(bottomRowInSight() > hiddenAfterDrag);
    QTRY_COMPARE(missingSpansInSight(), 0);
}

// Two pages shown in one turn of the event loop, the first of them empty,
// while the view was scrolled far down: the rows of the page it settles on get
// their spans.
void tst_FileTable::spansAfterTwoRedisplays()
{
    // Max_bunch is left at the window's default, and the page must reach past row 1500 for the
    // scroll below.
    buildFlatCatalogue(2000);
    startWindow();
    display(wideCommentDesign());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    view()->scrollTo(model()->index(1500, 0), QAbstractItemView::PositionAtTop);
    QTRY_COMPARE(view()->rowAt(0), 1500);
    QTRY_COMPARE(missingSpansInSight(), 0);

    // The first invert empties the selection, so an empty page is shown; the second selects every
    // record again.
    window->slot_pushButtonInvertClicked();
    QCOMPARE(shown().selectionCount, 0u);
    window->slot_pushButtonInvertClicked();
    QCOMPARE(shown().selectionCount, 2000u);
    // The page the view settles on starts at the top.
    QTRY_COMPARE(view()->rowAt(0), 0);
    QVERIFY(bottomRowInSight() > 2);
    QTRY_COMPARE(missingSpansInSight(), 0);
}

// A window made taller than the screen shows rows no scrolling brought into
// sight: they get their spans too.
void tst_FileTable::spansInViewTallerThanScreen()
{
    buildFlatCatalogue(250);
    startWindow();
    display(wideCommentDesign());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(missingSpansInSight(), 0);

    // Twice the screen's available height, so rows appear that no scrolling brought in.
    const int screenHeight = window->screen()->availableGeometry().height();
    window->resize(window->width(), screenHeight * 2);
    QTRY_VERIFY(view()->viewport()->height() > screenHeight);
    QTRY_COMPARE(missingSpansInSight(), 0);
    // The view never scrolled.
    QCOMPARE(view()->rowAt(0), 0);
}

// Setting a span the view already has would repaint, ask for the text and set it again, forever.
void tst_FileTable::idleAfterRedisplay()
{
    startWithSample();
    display(twoRowDesign());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->slot_updateDisplay(false);
    QTRY_COMPARE(view()->rowSpan(0, 1), 2);
    // The columns' widths must be settled first, or their painting would be counted too.
    QTRY_VERIFY(columnsSettled(*window));

    // The paints the balancing asked for end within a few passes of the event
    // loop, however slow the machine; a span set again would paint on and on.
    PaintCounter counter;
    view()->viewport()->installEventFilter(&counter);
    // Waits out the paints still due, up to a hundred passes of the event loop.
    QVERIFY(paintingStops(counter));
    counter.paints = 0;
    // A second with no paints at all.
    QTest::qWait(1000);
    QCOMPARE(counter.paints, 0);

    // The counter does see paints.
    view()->viewport()->update();
    QTRY_VERIFY(counter.paints > 0);
}

void tst_FileTable::modelContract()
{
    buildFlatCatalogue(250);
    startWindow();
    Max_bunch = 100;
    display(twoRowDesign());
    // Attached before the changes, the tester checks the model against the item model rules on
    // each of them and reports a breach as a failure of this case.
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Paging, a refresh, a change to one row per record and a close each reshape the model under
    // the tester.
    fileTable(*window).navigation().next->trigger();
    fileTable(*window).navigation().last->trigger();
    model()->refreshAllCells();
    display(oneFieldPerColumn());
    window->document().close();
}

// QTEST_MAIN supplies main and the application. The moc file is included because the test class is
// declared in this source file.
QTEST_MAIN(tst_FileTable)
#include "tst_fileTable.moc"
