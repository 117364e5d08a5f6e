// Editing records in the file table, copy-down, keys passed on from a query
// dialog, header-click sorting and the commands on the whole selection.

#include "../catalog/catalogBuilder.h"
#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "document/catalogueDocument.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/queries/specialQueries.h"
#include "catalog/catalogFile/byteStreams.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/store/programCatalogue.h"
#include "designFixtures.h"
#include "dialogs/simpleQueryDialog.h"
#include "options/tableDesign.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "ui_simpleQueryDialog.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Two table rows per record: category and extra info below name and comment.
QList<Placement> twoRowDesign()
{
    // Each entry reads field, table row within the record, column, so every record takes two view
    // rows and view row r shows the record at page position r / 2. copyDown picks its target with
    // that rule: offset 3, row 3 gives files[4], and column 0 on an odd row is that record's
    // category.
    return {{FilenameField, 0, 0}, {CategoryField, 1, 0}, {CommentField, 0, 1}, {ExtraInfoField, 1, 1}};
}

// Column 1 is covered by spans only; column 2 starts Comment above Category;
// column 3 starts only Timestamp, in row 1.
QList<Placement> stackedDesign()
{
    // The two extra values widen Filename and Extension over columns 0 and 1. headerSort relies on
    // this layout. A click on column 1 sorts by filename with the indicator on column 0. Column 2
    // sorts by Comment, its row-0 field, not by Category. Column 3 sorts by Timestamp with no
    // indicator at all.
    return {{FilenameField, 0, 0, 1, 2}, {ExtensionField, 1, 0, 1, 2}, {CommentField, 0, 2},
            {CategoryField, 1, 2}, {TimestampField, 1, 3}};
}

// startWindow installs this colour as UpdatedColor. Cases then tell an edited cell by its
// foreground matching it. It differs from the default red, so a match cannot come from an unset
// colour.
const QColor updated(70, 80, 90);

} // namespace

// Each case first fills the global catalogue through catalogBuilder, then calls startWindow and
// display, and then drives the model, keys or slots. init and cleanup give every case a removed
// settings file, a fresh host and an emptied catalogue.
class tst_RecordEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editText_data();
    void editText();
    void editTooLong();
    void renameVolume_data();
    void renameVolume();
    void editNotEditable();

    void copyDown_data();
    void copyDown();
    void queryKey_data();
    void queryKey();
    void keysFromDialog();

    void headerSort_data();
    void headerSort();
    void invertTwice();
    void hidePlaceholders();
    void showAll_data();
    void showAll();
    void removeSeparators();

private:
    QTableView *view() const { return fileView(*window); }
    FileTableModel *model() const { return fileTable(*window).model(); }
    // The window over what the case built, which it opens; the options the
    // cases assume are set after it, whose start-up installs the defaults.
    void startWindow();
    // Installs the design, turns headers on and shows the page that starts at selection position
    // offset. Call it after any change to Max_bunch so the page size takes effect.
    void display(const QList<Placement> &design, quint32 offset = 0);
    // Volume Alpha (placeholder + 4 files), volume Beta (placeholder + 2 files); all selected.
    void buildTwoVolumes();

    // Collects the messages the window would show. Cases check host->messages to tell a refusal
    // from a silent success.
    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<MainWindow> window;
};

void tst_RecordEditing::initTestCase()
{
    // Stops the whole run before any case removes or writes a settings file other than the test's
    // own.
    QVERIFY(settingsArePrivate());
    // A fixed locale makes locale-dependent formatting and comparison the same on every machine
    // that runs the cases.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_RecordEditing::init()
{
    removeSettingsFile();
    host = std::make_unique<ScriptedHost>();
    catalogBuilder::resetWithSmallCapacities();
}

void tst_RecordEditing::cleanup()
{
    // The window is released before the host it was started under, the reverse of the order in
    // which they were created.
    window.reset();
    host.reset();
    // The builder writes into this same catalogue, so it must be empty before the next case
    // builds.
    clearDatabase(catalogue);
    // hidePlaceholders is a global switch that several cases turn on. It is reset here so it
    // cannot carry over into the next case.
    testSettings().hidePlaceholders.set(false);
}

void tst_RecordEditing::startWindow()
{
    window = std::make_unique<StartedWindow>(catalogue);
    // The start-up installed the default colour, so the test colour must be set after the window
    // exists.
    UpdatedColor = updated;
    // Max_bunch is the number of records on a page. At 100, the eight records of buildTwoVolumes
    // fit on one page; copyDown lowers it to 3 to get pages.
    Max_bunch = 100;
    // With placeholders shown, table row n is selection position n. For buildTwoVolumes that is
    // also record n.
    testSettings().hidePlaceholders.set(false);
}

void tst_RecordEditing::display(const QList<Placement> &design, quint32 offset)
{
    useDesign(testSettings().tableDesign, design);
    fileTable(*window).setHeaders(true);
    fileTable(*window).showPageFrom(offset);
}

void tst_RecordEditing::buildTwoVolumes()
{
    using namespace catalogBuilder;
    start(64, 8, 4);
    beginVolume(QStringLiteral("Alpha"));
    for (const char *name : {"b.txt", "a.doc", "c.bin", "d.dat"})
        addFile(QString::fromLatin1(name));
    endVolume();
    beginVolume(QStringLiteral("Beta"));
    addFile(QStringLiteral("x.dat"));
    addFile(QStringLiteral("y.dat"));
    endVolume();
    // Selecting every record makes the selection positions 0..7 equal the record numbers, with the
    // placeholders at 0 and 5.
    catalogue.selectAllRecords();
    // A clean modified flag lets each case read databaseModified as the effect of its own edit
    // alone.
    setModified(catalogue, false);
}

void tst_RecordEditing::editText_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("changed");

    // Typed text is trimmed before it is compared and stored. So "  note  " over "note" counts as
    // no change, while blanks alone clear the text.
    QTest::newRow("comment trimmed") << int(CommentField) << "" << "  note \t" << "note" << true;
    QTest::newRow("comment same") << int(CommentField) << "note" << "note" << "note" << false;
    QTest::newRow("comment same with blanks") << int(CommentField) << "note" << "  note  " << "note" << false;
    QTest::newRow("comment cleared") << int(CommentField) << "note" << "   " << "" << true;
    // Line breaks and tabs become spaces and the ends are trimmed. "\r\n" gives two spaces and
    // "\t" gives one, so the paste is stored as "one  two three".
    QTest::newRow("comment multi-line paste") << int(CommentField) << "" << "one\r\ntwo\tthree\n"
                                              << "one  two three" << true;
    QTest::newRow("category set") << int(CategoryField) << "" << " Work " << "Work" << true;
    QTest::newRow("category cleared") << int(CategoryField) << "Old" << "" << "" << true;
    // The control character does not survive, so "b" replaces "a" as a real change. In the next
    // row, newlines around "a" leave the text equal to what was there.
    QTest::newRow("extra info replaced") << int(ExtraInfoField) << "a" << "b\x01" << "b" << true;
    QTest::newRow("extra info same") << int(ExtraInfoField) << "a" << "\na\n" << "a" << false;
}

void tst_RecordEditing::editText()
{
    QFETCH(int, field);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, changed);

    // Picks the text slot, the presence flag and the edit flag for the field under test, so one
    // body checks comment, category and extra info.
    struct Access
    {
        RecordText text;
        quint16 hasFlag;
        quint16 editFlag;
    };
    const Access access = field == CommentField  ? Access{RecordText::comment, FileRecord::hasComment,
                                                         FileRecord::commentEdited}
                          : field == CategoryField ? Access{RecordText::category, FileRecord::hasCategory,
                                                            FileRecord::categoryEdited}
                                                   : Access{RecordText::extraInfo, FileRecord::hasExtraInfo,
                                                            FileRecord::extraInfoEdited};
    buildTwoVolumes();
    // Record 3 is c.bin, a file of volume Alpha rather than a placeholder, and record 4 after it
    // is also a file.
    const quint32 target = 3;
    FileRecord &built = catalogue.fileRecords[target];
    catalogue.texts.setText(built, access.text, before);
    // The presence flag is set only for non-empty text, matching the rule the case checks
    // afterwards.
    if (!before.isEmpty())
        built.flags |= access.hasFlag;
    startWindow();
    // All checks read the catalogue through the window's document, which is the one the edit goes
    // to.
    const Catalogue &shown = window->document().catalogue();
    const FileRecord &record = shown.fileRecords[target];
    display(oneFieldPerColumn());
    QCOMPARE(stateLabel(*window)->text(), QStringLiteral("Ready"));

    // All records are selected and shown, so the table row equals the record number. In
    // oneFieldPerColumn the field number is the column.
    const QModelIndex cell = model()->index(int(target), field);
    // setData reports success even when nothing changes, as in the "same" rows. Whether anything
    // changed shows only in the flags and databaseModified.
    QVERIFY(model()->setData(cell, typed, Qt::EditRole));

    QVERIFY2(host->messages.isEmpty(), qPrintable(messageList(host->messages)));
    QCOMPARE(shown.texts.text(record, access.text), stored);
    QCOMPARE(bool(record.editFlags & access.editFlag), changed);
    // The presence flag follows the stored text in both directions: a cleared text drops it.
    QCOMPARE(bool(record.flags & access.hasFlag), !stored.isEmpty());
    QCOMPARE(shown.databaseModified, changed);
    QCOMPARE(stateLabel(*window)->text(), changed ? QStringLiteral("Unsaved changes") : QStringLiteral("Ready"));
    // The edit leaves the current cell where it was and keeps cell-wise selection.
    QCOMPARE(view()->currentIndex(), cell);
    QCOMPARE(view()->selectionBehavior(), QAbstractItemView::SelectItems);
    // Neighbours are untouched.
    QCOMPARE(shown.fileRecords[target + 1].editFlags & access.editFlag, 0);
    // Clearing a text is shown as "<Deleted>" in the edited colour, not as an empty cell.
    if (changed && stored.isEmpty()) {
        QCOMPARE(model()->data(cell, Qt::DisplayRole).toString(), QStringLiteral("<Deleted>"));
        QCOMPARE(model()->data(cell, Qt::ForegroundRole).value<QColor>(), updated);
    }
}

// A catalogue line holds less than 16 MiB of UTF-8.
void tst_RecordEditing::editTooLong()
{
    buildTwoVolumes();
    startWindow();
    const Catalogue &shown = window->document().catalogue();
    display(oneFieldPerColumn());
    const QModelIndex cell = model()->index(2, CommentField);
    const qint64 limit = InputStream::maxLineLength;

    // Two bytes per character: the byte count decides.
    QVERIFY(model()->setData(cell, QString(int(limit / 2), QChar(0x00E9)), Qt::EditRole));
    QVERIFY(hasMessage(host->messages, QStringLiteral("Text too long"),
                       QStringLiteral("This text is longer than a catalogue file can hold; it was not stored.")));
    // The refusal gives exactly one message, and the record keeps no text, no edit flag and no
    // modified state.
    QCOMPARE(host->messages.size(), 1);
    QVERIFY(shown.texts.text(shown.fileRecords[2], RecordText::comment).isEmpty());
    QCOMPARE(shown.fileRecords[2].editFlags & FileRecord::commentEdited, 0);
    QVERIFY(!shown.databaseModified);

    // The first half left one message. It is cleared so the second half can check that an accepted
    // text gives none.
    host->messages.clear();
    // limit - 1 single-byte characters are the longest text the line can hold. It is stored whole.
    const QString longest(int(limit - 1), QLatin1Char('x'));
    QVERIFY(model()->setData(cell, longest, Qt::EditRole));
    QVERIFY(host->messages.isEmpty());
    QCOMPARE(shown.texts.text(shown.fileRecords[2], RecordText::comment).size(), longest.size());
    QVERIFY(shown.databaseModified);
}

void tst_RecordEditing::renameVolume_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // title of the refusal, if any

    // Rows 0..4 hold Alpha's placeholder and its four files, so both rows rename volume 0. Row 2
    // is a file of Alpha as well.
    QTest::newRow("from the placeholder row") << 0 << "Archive 1" << "Archive 1" << "";
    QTest::newRow("from a file row, trimmed") << 4 << "  Archive 1 " << "Archive 1" << "";
    QTest::newRow("same name") << 2 << " Alpha" << "Alpha" << "";
    // A blank name is refused with a message, and Alpha keeps its name.
    QTest::newRow("blank") << 2 << "   " << "Alpha" << "Illegal volume name";
}

void tst_RecordEditing::renameVolume()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, message);

    buildTwoVolumes();
    startWindow();
    const Catalogue &shown = window->document().catalogue();
    display(oneFieldPerColumn());
    // volumesChanged must fire once for a real rename and not at all when the name stays the same.
    QSignalSpy diskListChanges(&window->document(), &CatalogueDocument::volumesChanged);
    const QModelIndex cell = model()->index(row, VolumeField);
    QVERIFY(model()->setData(cell, typed, Qt::EditRole));

    // A rename counts only if the stored name differs from "Alpha", so a trimmed identical name is
    // no change.
    const bool renamed = name != QLatin1String("Alpha");
    QCOMPARE(shown.volumeRecords[0].name, name);
    QCOMPARE(shown.volumeRecords[1].name, QStringLiteral("Beta"));
    QCOMPARE(diskListChanges.count(), renamed ? 1 : 0);
    QCOMPARE(shown.databaseModified, renamed);
    QCOMPARE(stateLabel(*window)->text(), renamed ? QStringLiteral("Unsaved changes") : QStringLiteral("Ready"));
    if (message.isEmpty()) {
        QVERIFY2(host->messages.isEmpty(), qPrintable(messageList(host->messages)));
    } else {
        QVERIFY(hasMessage(host->messages, message, QStringLiteral("Volume name cannot be blank")));
        QCOMPARE(host->messages.size(), 1);
    }
    // Each record of volume 0 gets volumeRenamed and is drawn in the edited colour, placeholder
    // included. Beta's records 5..7 stay untouched.
    for (quint32 i = 0; i < shown.fileRecordCount; ++i) {
        const bool inAlpha = shown.fileRecords[i].volume == 0;
        QCOMPARE(bool(shown.fileRecords[i].editFlags & FileRecord::volumeRenamed), renamed && inAlpha);
        const QModelIndex shownVolume = model()->index(int(i), VolumeField);
        QCOMPARE(model()->data(shownVolume, Qt::ForegroundRole).value<QColor>() == updated, renamed && inAlpha);
    }
}

void tst_RecordEditing::editNotEditable()
{
    buildTwoVolumes();
    startWindow();
    const Catalogue &shown = window->document().catalogue();
    display(oneFieldPerColumn());
    // The whole catalogue is described before and after. A refused edit must leave every record as
    // it was.
    const QStringList before = describeCatalogue(shown);
    // setData reports success, but the size column is refused with a message and nothing is
    // stored.
    QVERIFY(model()->setData(model()->index(2, SizeField), QStringLiteral("5"), Qt::EditRole));
    QVERIFY(hasMessage(host->messages, QStringLiteral("Error"),
                       QStringLiteral("Only volume name, categories, comments and extra info are editable")));
    QCOMPARE(describeCatalogue(shown), before);
    QVERIFY(!shown.databaseModified);
}

void tst_RecordEditing::copyDown_data()
{
    // The columns are: offset is the selection position the page starts at, row and column pick
    // the view cell, and copied is the text the target must hold afterwards.
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("categoryOnPage"); // the record before the target has a category
    QTest::addColumn<QString>("copied");      // the target's text afterwards; empty: nothing copied

    const int ctrl = Qt::ControlModifier;
    // Selection positions 0..5, three records a page. Position 0 has all three
    // texts; with categoryOnPage, position 3 has category "Mine".
    QTest::newRow("category, page start, earlier page only") << 3u << 3 << 0 << ctrl << false << "";
    QTest::newRow("category from the same page") << 3u << 3 << 0 << ctrl << true << "Mine";
    // Comment and extra info are copied from files[0] on the earlier page, unlike the category.
    // Here row 2 targets files[4]'s comment and row 1 targets files[3]'s extra info.
    QTest::newRow("comment across pages") << 3u << 2 << 1 << ctrl << false << "note";
    QTest::newRow("extra info across pages") << 3u << 1 << 1 << ctrl << false << "more";
    // View row 0 is the first record on the page, and copy-down there changes nothing even with
    // "Mine" on files[3].
    QTest::newRow("table row 0 does nothing") << 3u << 0 << 1 << ctrl << true << "";
    // With offset 0, row 1 is files[0]'s extra info. No record comes before it, so nothing is
    // copied; row 3 takes "more" from files[0] into files[1].
    QTest::newRow("first record's second row reads nothing") << 0u << 1 << 1 << ctrl << false << "";
    QTest::newRow("first page, second record") << 0u << 3 << 1 << ctrl << false << "more";
    QTest::newRow("ctrl+shift") << 3u << 2 << 1 << int(Qt::ControlModifier | Qt::ShiftModifier) << false << "note";
    // Copy-down needs Control. Shift with it still works, and plain D does not.
    QTest::newRow("plain D") << 3u << 2 << 1 << int(Qt::NoModifier) << false << "";
    // Row 2, column 0 is files[4]'s filename, which is not editable, so nothing changes.
    QTest::newRow("not an editable cell") << 3u << 2 << 0 << ctrl << true << "";
}

void tst_RecordEditing::copyDown()
{
    QFETCH(quint32, offset);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, modifiers);
    QFETCH(bool, categoryOnPage);
    QFETCH(QString, copied);

    using namespace catalogBuilder;
    start(32, 4, 2);
    beginVolume(QStringLiteral("Alpha"));
    QList<quint32> files;
    // files keeps the record numbers in selection order, so files[i] is selection position i once
    // placeholders are hidden.
    for (int i = 0; i < 6; ++i)
        files << addFile(QStringLiteral("f%1.txt").arg(i));
    endVolume();
    FileRecord &first = catalogue.fileRecords[files[0]];
    catalogue.texts.setText(first, RecordText::category, QStringLiteral("Cat"));
    catalogue.texts.setText(first, RecordText::comment, QStringLiteral("note"));
    catalogue.texts.setText(first, RecordText::extraInfo, QStringLiteral("more"));
    first.flags |= FileRecord::hasCategory | FileRecord::hasComment | FileRecord::hasExtraInfo;
    if (categoryOnPage) {
        catalogue.texts.setText(catalogue.fileRecords[files[3]], RecordText::category, QStringLiteral("Mine"));
        catalogue.fileRecords[files[3]].flags |= FileRecord::hasCategory;
    }
    startWindow();
    const Catalogue &shown = window->document().catalogue();
    // The files, without their volume's placeholder.
    window->document().hidePlaceholders();
    QCOMPARE(selection(shown), files);
    // Set after startWindow, which sets 100, and before display, so the page holds three records.
    Max_bunch = 3;
    display(twoRowDesign(), offset);
    QCOMPARE(model()->firstEntry(), offset);
    const QStringList before = describeCatalogue(shown);

    // Ctrl+D goes to the window and acts on the current cell of the table.
    view()->setCurrentIndex(model()->index(row, column));
    QTest::keyClick(window.get(), Qt::Key_D, Qt::KeyboardModifiers(modifiers));

    // View row r shows the record at page position r / 2. For example, offset 3 and row 2 give
    // files[4].
    const FileRecord &target = shown.fileRecords[files[int(offset) + row / 2]];
    // An empty expectation means copy-down must leave every record as it was and not mark the
    // database modified.
    if (copied.isEmpty()) {
        QCOMPARE(describeCatalogue(shown), before);
        QVERIFY(!shown.databaseModified);
        return;
    }
    // In twoRowDesign, column 0 holds filename and category, and column 1 holds comment on even
    // rows and extra info on odd rows.
    const bool isCategory = column == 0;
    const bool isComment = column == 1 && row % 2 == 0;
    const QString text = shown.texts.text(target, isCategory  ? RecordText::category
                                                      : isComment ? RecordText::comment
                                                                  : RecordText::extraInfo);
    QCOMPARE(text, copied);
    const quint16 has = isCategory ? FileRecord::hasCategory : isComment ? FileRecord::hasComment
                                                                          : FileRecord::hasExtraInfo;
    const quint16 edited = isCategory ? FileRecord::categoryEdited : isComment ? FileRecord::commentEdited
                                                                                : FileRecord::extraInfoEdited;
    QVERIFY(target.flags & has);
    QVERIFY(target.editFlags & edited);
    QVERIFY(shown.databaseModified);
    // The copied text also shows in the cell the key was pressed on.
    QCOMPARE(model()->data(model()->index(row, column), Qt::DisplayRole).toString(), copied);
}

void tst_RecordEditing::queryKey_data()
{
    QTest::addColumn<bool>("withRecords");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("dialogs");

    QTest::newRow("ctrl+F") << true << int(Qt::Key_F) << int(Qt::ControlModifier) << 1;
    QTest::newRow("ctrl+S") << true << int(Qt::Key_S) << int(Qt::ControlModifier) << 1;
    QTest::newRow("plain F") << true << int(Qt::Key_F) << int(Qt::NoModifier) << 0;
    // Without records the shortcut opens no dialog. Plain F opens none either.
    QTest::newRow("ctrl+F, empty catalogue") << false << int(Qt::Key_F) << int(Qt::ControlModifier) << 0;
}

void tst_RecordEditing::queryKey()
{
    QFETCH(bool, withRecords);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, dialogs);

    if (withRecords)
        buildTwoVolumes();
    startWindow();
    display(oneFieldPerColumn());
    QTest::keyClick(window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Opened only once control is back in the event loop.
    QCOMPARE(window->findChildren<SimpleQueryDialog *>().size(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(window->findChildren<SimpleQueryDialog *>().size(), dialogs);
}

void tst_RecordEditing::keysFromDialog()
{
    using namespace catalogBuilder;
    start(400, 4, 2);
    beginVolume(QStringLiteral("Alpha"));
    // The loop runs until the catalogue holds 300 file records, each named after the count at the
    // time it was added.
    while (catalogue.fileRecordCount < 300)
        addFile(QStringLiteral("f%1.txt").arg(catalogue.fileRecordCount));
    endVolume();
    startWindow();
    // Max_bunch of 300 puts every record on one page, so only the table's own scroll bar can move.
    Max_bunch = 300;
    // A shown window of fixed size gives the table a real viewport, so Page Down and the scroll
    // bar maximum mean something.
    window->resize(700, 500);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    display(oneFieldPerColumn());
    QScrollBar *bar = view()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);

    // What Page Down does in the table itself.
    view()->setCurrentIndex(model()->index(0, 0));
    QTest::keyClick(view(), Qt::Key_PageDown);
    const int paged = bar->value();
    const QModelIndex pagedCurrent = view()->currentIndex();
    QVERIFY(paged > 0);
    view()->setCurrentIndex(model()->index(0, 0));
    view()->scrollToTop();
    QCOMPARE(bar->value(), 0);

    SimpleQueryDialog *dialog = window->openSimpleQuery();
    QTest::keyClick(dialog, Qt::Key_PageDown);
    QCOMPARE(bar->value(), paged);
    QCOMPARE(view()->currentIndex(), pagedCurrent);

    // Plain Home leaves the table where it is. Only Control with Home or End moves it to the top
    // or the bottom.
    QTest::keyClick(dialog, Qt::Key_Home);
    QCOMPARE(bar->value(), paged);
    QTest::keyClick(dialog, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(dialog, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);

    // A wheel turn over the dialog scrolls the table.
    QWheelEvent wheel(QPointF(10, 10), QPointF(dialog->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(dialog, &wheel);
    QVERIFY(bar->value() > 0);
    dialog->close();
}

void tst_RecordEditing::headerSort_data()
{
    QTest::addColumn<bool>("stacked");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("keys"); // after the last click
    // sign is 1 for ascending and -1 for descending. Every key of the program gets the same sign.
    QTest::addColumn<int>("sign");
    QTest::addColumn<int>("indicator"); // column, -1 hidden
    QTest::addColumn<QStringList>("order");

    const QStringList byName = names({"a.doc", "b.txt", "c.bin"});
    const QStringList byNameDown = names({"c.bin", "b.txt", "a.doc"});
    // The samples are b.txt (300 bytes, text "3", 2001), a.doc (100, "2", 2003) and c.bin (200,
    // "1", 2002). Sorting by name gives a, b, c.
    QTest::newRow("filename once") << false << QList<int>{0} << QList<int>{BaseNameKey, ExtensionKey} << 1 << 0
                                   << byName;
    // A second click on the same column turns the order around, and a third click turns it back.
    QTest::newRow("filename twice") << false << QList<int>{0, 0} << QList<int>{BaseNameKey, ExtensionKey} << -1
                                    << 0 << byNameDown;
    QTest::newRow("filename three times") << false << QList<int>{0, 0, 0} << QList<int>{BaseNameKey, ExtensionKey}
                                          << 1 << 0 << byName;
    // A click on another column starts ascending, whatever the previous column's direction. By
    // size, 100, 200, 300 gives a.doc, c.bin, b.txt.
    QTest::newRow("size in between") << false << QList<int>{0, 0, 5} << QList<int>{SizeKey} << 1 << int(SizeField)
                                     << names({"a.doc", "c.bin", "b.txt"});
    // Coming back to the filename column starts ascending again, not in the direction it had
    // before size.
    QTest::newRow("filename after size") << false << QList<int>{0, 0, 5, 0}
                                         << QList<int>{BaseNameKey, ExtensionKey} << 1 << 0 << byName;
    QTest::newRow("size twice") << false << QList<int>{5, 5} << QList<int>{SizeKey} << -1 << int(SizeField)
                                << names({"b.txt", "c.bin", "a.doc"});
    QTest::newRow("column without a start") << true << QList<int>{1} << QList<int>{BaseNameKey, ExtensionKey} << 1
                                            << 0 << byName;
    // Comment texts "1", "2", "3" put c.bin, a.doc, b.txt first to last.
    QTest::newRow("comment above category") << true << QList<int>{2} << QList<int>{CommentKey} << 1 << 2
                                            << names({"c.bin", "a.doc", "b.txt"});
    // Timestamps 2001, 2002, 2003 give b.txt, c.bin, a.doc. Timestamp starts no column in row 0,
    // so the header shows no indicator.
    QTest::newRow("row 1 field, no indicator") << true << QList<int>{3} << QList<int>{TimestampKey} << 1 << -1
                                               << names({"b.txt", "c.bin", "a.doc"});
}

void tst_RecordEditing::headerSort()
{
    QFETCH(bool, stacked);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, keys);
    QFETCH(int, sign);
    QFETCH(int, indicator);
    QFETCH(QStringList, order);

    using namespace catalogBuilder;
    start(16, 4, 2);
    beginVolume(QStringLiteral("Alpha"));
    struct Sample
    {
        const char *name;
        quint64 size;
        const char *text; // comment and category
        int year;
    };
    for (const Sample &sample : {Sample{"b.txt", 300, "3", 2001}, Sample{"a.doc", 100, "2", 2003},
                                 Sample{"c.bin", 200, "1", 2002}}) {
        // The three arguments are the name, directory 0 and the size in bytes.
        FileRecord &record = catalogue.fileRecords[addFile(QString::fromLatin1(sample.name), 0, sample.size)];
        catalogue.texts.setText(record, RecordText::comment, QString::fromLatin1(sample.text));
        catalogue.texts.setText(record, RecordText::category, QStringLiteral("z") + QString::fromLatin1(sample.text));
        record.flags |= FileRecord::hasComment | FileRecord::hasCategory;
        record.date = QDate(sample.year, 1, 1);
    }
    endVolume();
    startWindow();
    // The placeholder would sort among the files, so only the three files stay selected.
    window->document().hidePlaceholders(); // the files only
    display(stacked ? stackedDesign() : oneFieldPerColumn());

    // The signal is emitted directly, the way a click on the section would arrive, without a shown
    // window.
    for (int column : clicks)
        emit view()->horizontalHeader()->sectionClicked(column);

    QCOMPARE(fileTable(*window).sortProgram().keyCount, keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        QCOMPARE(fileTable(*window).sortProgram().keys[size_t(i)], keys[i]);
        QCOMPARE(fileTable(*window).sortProgram().signs[size_t(i)], sign);
    }
    QCOMPARE(selectedNames(window->document().catalogue()), order);
    // Sorting returns the table to the first selection position.
    QCOMPARE(model()->firstEntry(), 0u);
    QHeaderView *header = view()->horizontalHeader();
    QCOMPARE(header->isSortIndicatorShown(), indicator >= 0);
    if (indicator >= 0) {
        QCOMPARE(header->sortIndicatorSection(), indicator);
        QCOMPARE(header->sortIndicatorOrder(), sign > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void tst_RecordEditing::invertTwice()
{
    buildTwoVolumes(); // records 0..7, placeholders 0 and 5
    startWindow();
    const Catalogue &shown = window->document().catalogue();
    display(oneFieldPerColumn());
    // The .dat files, out of record order: by name backwards.
    window->document().query(textSearchProgram(QStringLiteral("*.dat"), true, false, 0, false));
    SortProgram backwards;
    backwards.append(BaseNameKey, -1);
    window->document().sort(window.get(), backwards);
    QCOMPARE(selection(shown), (QList<quint32>{7, 6, 4}));
    // Turned on after the query, the switch does not keep the inverted selection from taking
    // placeholders 0 and 5.
    testSettings().hidePlaceholders.set(true); // placeholders come back all the same

    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_pushButtonInvertClicked"));
    // Inverting takes every unselected record in record order. The table shows all five rows,
    // placeholders included.
    QCOMPARE(selection(shown), (QList<quint32>{0, 1, 2, 3, 5}));
    QCOMPARE(model()->rowCount(), 5);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_pushButtonInvertClicked"));
    // Inverting again gives the .dat files back in record order, not in the earlier sorted order.
    QCOMPARE(selection(shown), (QList<quint32>{4, 6, 7}));
}

void tst_RecordEditing::hidePlaceholders()
{
    using namespace catalogBuilder;
    start(32, 4, 2);
    beginVolume(QStringLiteral("Alpha"));
    // The directory adds a second placeholder, so 10 records hold 8 files.
    const quint32 dir = addDirectory(QStringLiteral("/d"));
    while (catalogue.fileRecordCount < 10)
        addFile(QStringLiteral("f%1.txt").arg(catalogue.fileRecordCount), dir);
    endVolume();
    startWindow();
    const Catalogue &shown = window->document().catalogue();
    QCOMPARE(shown.selectionCount, 10u);
    display(oneFieldPerColumn());
    // The dialog is open so the case can check that its check box follows the switch.
    SimpleQueryDialog *dialog = window->openSimpleQuery();
    int changes = 0;
    // The follower counts changes of hidePlaceholders, so each slot call must change it exactly
    // once.
    const ChangeFollower counted = followChanges({&testSettings().hidePlaceholders}, [&changes] { ++changes; });

    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_pushButtonKillIdClicked"));
    QVERIFY(testSettings().hidePlaceholders.isOn());
    // Hiding drops the volume's and the directory's placeholders from the selection and the table,
    // leaving the 8 files.
    QCOMPARE(shown.selectionCount, 8u);
    for (quint32 entry : selection(shown))
        QVERIFY(!shown.fileRecords[entry].isPlaceholder());
    QCOMPARE(model()->rowCount(), 8);
    QCOMPARE(changes, 1);
    for (QAction *hide : window->actionsOf(Command::HideVolSubdir))
        QVERIFY(hide->isChecked());
    QVERIFY(dialog->form()->checkBox_no_dot_id->isChecked());

    // The second call turns the switch off again, but the placeholders do not come back into the
    // selection.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_pushButtonKillIdClicked"));
    QVERIFY(!testSettings().hidePlaceholders.isOn());
    QCOMPARE(shown.selectionCount, 8u);
    QCOMPARE(changes, 2);
    for (QAction *hide : window->actionsOf(Command::HideVolSubdir))
        QVERIFY(!hide->isChecked());
    QVERIFY(!dialog->form()->checkBox_no_dot_id->isChecked());
    dialog->close();
}

void tst_RecordEditing::showAll_data()
{
    QTest::addColumn<bool>("withRecords");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<quint32>("selected");

    // Show all selects every record: 8 for the two volumes, or the 6 files when placeholders are
    // hidden.
    QTest::newRow("all records") << true << false << 8u;
    QTest::newRow("files only") << true << true << 6u;
    QTest::newRow("empty catalogue") << false << false << 0u;
}

void tst_RecordEditing::showAll()
{
    QFETCH(bool, withRecords);
    QFETCH(bool, hide);
    QFETCH(quint32, selected);

    if (withRecords)
        buildTwoVolumes();
    startWindow();
    const Catalogue &shown = window->document().catalogue();
    if (withRecords) {
        // The query narrows the selection to c.bin, record 3, so show all has something to undo.
        window->document().query(textSearchProgram(QStringLiteral("c.bin"), true, false, 0, false));
        QCOMPARE(selection(shown), QList<quint32>{3});
    }
    display(oneFieldPerColumn());
    testSettings().hidePlaceholders.set(hide);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_showallClicked"));
    QCOMPARE(shown.selectionCount, selected);
    QCOMPARE(model()->rowCount(), int(selected));
    // Show all reads the switch but does not change it.
    QCOMPARE(testSettings().hidePlaceholders.isOn(), hide);
}

// A special query's group separators never reach the table, which shows what
// is left, in the query's order, from the first entry.
void tst_RecordEditing::removeSeparators()
{
    using namespace catalogBuilder;
    start(64, 8, 4);
    // Records 1 to 4, then 6 to 10: by name, the pairs a.doc, p.dat and x.bin
    // come first, between and last, around k.txt (3), m.txt (1) and t.txt (7).
    beginVolume(QStringLiteral("Alpha"));
    for (const char *name : {"m.txt", "a.doc", "k.txt", "p.dat"})
        addFile(QString::fromLatin1(name));
    endVolume();
    beginVolume(QStringLiteral("Beta"));
    for (const char *name : {"p.dat", "t.txt", "a.doc", "x.bin", "x.bin"})
        addFile(QString::fromLatin1(name));
    endVolume();
    startWindow();
    // The table starts at position 2, and the query must bring it back to the first entry.
    display(oneFieldPerColumn(), 2);
    DuplicateQuery unique;
    // With keepMatches off, the duplicate query keeps the names that occur only once.
    unique.keepMatches = false;
    QVERIFY(window->document().queryDuplicates(window.get(), unique));
    // Only k.txt (3), m.txt (1) and t.txt (7) are unique. They come in name order, and three rows
    // mean no separator row reached the table.
    QCOMPARE(selection(window->document().catalogue()), (QList<quint32>{3, 1, 7}));
    QCOMPARE(model()->firstEntry(), 0u);
    QCOMPARE(model()->rowCount(), 3);
}

QTEST_MAIN(tst_RecordEditing)
#include "tst_recordEditing.moc"
