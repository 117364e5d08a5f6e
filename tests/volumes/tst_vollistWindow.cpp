// The volume list window, built alone: paging, header sorts, edits,
// copy-down, deletion, the duplicate purge and the appearance it stores
// itself; and in the main window, what its file table shows meanwhile.

#include "builtCatalogue.h"
#include "../catalog/catalogBuilder.h"
#include "aloneWindows.h"
#include "designFixtures.h"
#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "document/catalogueDocument.h"
#include "volumes/volTableModel.h"
#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/text/pluralForms.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/sorts/volumeComparison.h"
#include "volumes/vollistWindow.h"
#include "paintedTexts.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "ui_vollistWindow.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"
#include "widgets/settingsStore.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Records what the file table shows while the arrays change under it: at
// messages here, and as the document says the volumes changed. What else a
// case looks at while a message is up, it does in whileShowing.
class WatchingHost : public ScriptedHost
{
public:
    // Passes the message to the scripted base first, then samples the file table's row count and
    // runs the case's hook, all while the message is still up.
    void showMessage(QObject *parent, Icon icon, const QString &title, const QString &text) override
    {
        ScriptedHost::showMessage(parent, icon, title, text);
        // window stays null in cases that open the list alone, so only cases that started a main
        // window collect row counts.
        if (window)
            fileRowsDuringChange.append(fileTable(*window).model()->rowCount());
        if (whileShowing)
            whileShowing();
    }
    MainWindow *window = nullptr; // once it stands
    // One entry per message shown and, through startMainWindow's connection, one per
    // volumesChanged; the delete and purge cases expect 0 in each.
    QList<int> fileRowsDuringChange;
    // Set by a case and cleared at the start of cleanup, before the case's locals it captures by
    // reference are gone.
    std::function<void()> whileShowing;
};

// Volumes "Disk <name>" each with its placeholder and one file; the
// placeholder's comment names the volume.
void buildVolumes(const QStringList &names)
{
    using namespace catalogBuilder;
    start(quint32(names.size()) * 2 + 10, 8, quint32(names.size()) + 1);
    quint32 files = 0;
    for (const QString &name : names) {
        // files counts the volumes built so far, which gives each volume its own date and number;
        // for example, the third volume gets 2020-01-03 and 1002, and the modulo keeps dates
        // within 97 days.
        beginVolume(name, QDate(2020, 1, 1).addDays(files % 97), 1000 + files);
        addFile(QStringLiteral("f-") + name, 0, 10 * files);
        // Scrambled counts, so that sorting by these columns gives an order other than the name
        // order: the fourth volume (files = 3) gets 111 % 101 = 10 files and 39 % 7 = 4 subdirs.
        catalogue.volumeRecords[catalogue.volumeCount].files = (files * 37) % 101;
        catalogue.volumeRecords[catalogue.volumeCount].subdirs = (files * 13) % 7;
        ++files;
        endVolume();
    }
}

QStringList numberedNames(int count)
{
    QStringList names;
    // The four-digit padding keeps text order equal to number order, so "Disk 0010" comes after
    // "Disk 0009".
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Disk %1").arg(i, 4, 10, QLatin1Char('0'));
    return names;
}

// 14 names, then 8 duplicates of earlier ones spread among them up to the
// last volume: 22 volumes, 14 after a purge.
QStringList namesWithSpreadDuplicates()
{
    QStringList names = numberedNames(14);
    // The index reads the list as it grows, so a pick can be an inserted copy: at i = 1, index 3
    // holds the Disk 0000 put there at i = 0. Each insert still copies a name already present, so
    // a purge removes all 8.
    for (int i = 0; i < 8; ++i)
        names.insert(3 + 2 * i, names[i * 3 % 14]);
    return names;
}

// Selects only the file named `name`, as a query for it does.
void selectOnly(CatalogueDocument &document, const QString &name)
{
    document.query(textSearchProgram(name, true, false, 0, false));
}

// The width a header section needs for its whole label beside the sort
// arrow, as the header's style measures it at the header's font.
int widthWithArrow(const QHeaderView &header, int section)
{
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.state |= QStyle::State_Horizontal;
    option.orientation = Qt::Horizontal;
    option.section = section;
    option.text = header.model()->headerData(section, Qt::Horizontal).toString();
    // A sort indicator makes the style count the arrow's room in the section's width.
    option.sortIndicator = QStyleOptionHeader::SortDown;
    return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

QString cell(const VolTableModel &model, int row, int column)
{
    // Reads the text a view would show at that page row and column.
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

} // namespace

// Each case starts from init's fresh settings and small catalogue, builds volumes into the global
// catalogue, and then calls open(). cleanup takes everything down again in an order that leaves no
// window over a freed model or document.
class tst_VollistWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paging();
    void oneDisk();
    void sortByEveryColumn_data();
    void sortByEveryColumn();
    void editTexts_data();
    void editTexts();
    void closeAfterEditRedisplays();
    void textEditShownInFileTableAtOnce();
    void rename_data();
    void rename();
    void editOtherColumns();
    void editTargetMustBePlaceholder_data();
    void editTargetMustBePlaceholder();
    void copyDown_data();
    void copyDown();
    void deleteOnEachPagePosition_data();
    void deleteOnEachPagePosition();
    void deleteWithoutRowIsDisabled();
    void purgeSpreadDuplicatesClampsOffset();
    void purgeMessageShowsNoRemovedVolumes();
    void purgeAndTheSortArrow_data();
    void purgeAndTheSortArrow();
    void headerLabelsFitBesideTheArrow_data();
    void headerLabelsFitBesideTheArrow();
    void toolBarImagesDrawn();
    void currentNameShownWhole();
    void rowHeightClampedToRange();
    void closeStoresAppearance();
    void fontCommand_data();
    void fontCommand();
    void trimsTrailingWhitespace_data();
    void trimsTrailingWhitespace();

private:
    // Small capacities and the volume order by name, as each case starts.
    void startCatalogue();
    // A main window first, for the cases that watch its file table.
    void startMainWindow();
    // The window alone over its own model; the main window's when it stands.
    // Either opens the volumes built, in the order by name set as the case starts.
    VollistWindow *open();
    // Without a main window, aloneDocument stays null until open(), so this needs open() first.
    CatalogueDocument &document() const { return window ? window->document() : *aloneDocument; }
    const Catalogue &shown() const { return document().catalogue(); }
    // Non-owning: either the main window's volume model or aloneModel, whichever open() chose.
    VolTableModel *model() const { return volumes; }
    QTableView *view() const { return list->form()->tableView; }
    // Opens the context menu over view row `row` (-1: below the rows); whether Delete was enabled.
    bool contextMenuAt(int row);
    void closeList();

    std::unique_ptr<WatchingHost> host;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<CatalogueDocument> aloneDocument;
    std::unique_ptr<VolTableModel> aloneModel;
    // Points into the main window or aloneModel and is reset to null in cleanup, after both are
    // gone.
    VolTableModel *volumes = nullptr;
    AloneWindows aloneWindows;
    // A QPointer, so it reads null once the window deletes itself on close, which
    // closeStoresAppearance waits for.
    QPointer<VollistWindow> list;
};

void tst_VollistWindow::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QVERIFY(settingsArePrivate());
    QVERIFY(installPluralForms());
    // A fixed locale, so that counts in status texts show with known group separators, such as
    // "2,500".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_VollistWindow::init()
{
    // Each case starts from a removed settings file and freshly loaded start settings, so
    // appearance written by an earlier case's close does not carry over.
    removeSettingsFile();
    host = std::make_unique<WatchingHost>();
    loadStartSettings(testSettings());
    startCatalogue();
}

void tst_VollistWindow::startCatalogue()
{
    catalogBuilder::resetWithSmallCapacities();
    setUpCollators();
    catalogue.volumeOrder.type = 1;
    catalogue.volumeOrder.sign = 0;
    // Four rows a page, so a few volumes span several pages: with 9 volumes, the pages start at 0,
    // 4 and 8.
    Max_bunch = 4;
}

void tst_VollistWindow::cleanup()
{
    // Cleared first, so a message shown during teardown runs no hook whose captured locals are
    // gone.
    host->whileShowing = nullptr;
    // The list goes first, since it was made over the document and the volume model freed below.
    closeList();
    aloneWindows.closeAll();
    window.reset();
    // The model goes before the document it was built over.
    aloneModel.reset();
    aloneDocument.reset();
    volumes = nullptr;
    host.reset();
    clearDatabase(catalogue);
}

void tst_VollistWindow::startMainWindow()
{
    window = std::make_unique<StartedWindow>(catalogue);
    // From here on, every message samples the main window's file table.
    host->window = window.get();
    connect(&window->document(), &CatalogueDocument::volumesChanged, this,
            [this] { host->fileRowsDuringChange.append(fileTable(*window).model()->rowCount()); });
    // The window set up the catalogue as it starts: the case's own set-up again.
    startCatalogue();
}

VollistWindow *tst_VollistWindow::open()
{
    // Taken before the open and set on the document after it, so the order the case chose governs
    // what the list shows.
    const VolumeOrder order = catalogue.volumeOrder;
    if (window) {
        openBuilt(window->document(), catalogue);
        // The open's own note and redisplay are not the case's.
        host->messages.clear();
        host->fileRowsDuringChange.clear();
        document().setVolumeOrder(order);
        window->slot_updateDisplay(true);
        // In main-window cases the list works on the window's own volume model.
        volumes = &volumeList(*window);
        list = window->openVollistWindow();
        return list;
    }
    aloneDocument = std::make_unique<BuiltDocument>(catalogue);
    // Cleared before the list is made, so messages shown while it is constructed still count, such
    // as closeStoresAppearance's bad colours.
    host->messages.clear();
    document().setVolumeOrder(order);
    // Built without a parent; aloneModel owns it, and cleanup frees it before aloneDocument.
    aloneModel = std::make_unique<VolTableModel>(*aloneDocument, testSettings().dateFormat, nullptr);
    volumes = aloneModel.get();
    list = aloneWindows.show(new VollistWindow(*aloneDocument, *volumes, QString(), nullptr));
    return list;
}

void tst_VollistWindow::closeList()
{
    // Deleting through the QPointer does nothing once the window has deleted itself; editTexts
    // counts the signal this deletion emits.
    delete list;
    list = nullptr;
}

bool tst_VollistWindow::contextMenuAt(int row)
{
    // A fixed size gives the rows viewport positions and leaves room below them for the point used
    // when row is -1.
    view()->resize(600, 400);
    // For -1, the point is 2 pixels above the viewport's bottom and below the few rows; otherwise
    // it is 2 pixels inside the row's top.
    const int y = row < 0 ? view()->viewport()->height() - 2 : view()->rowViewportPosition(row) + 2;
    const QPoint local(20, y);
    bool enabled = false;
    // The menu runs its own loop inside sendEvent, so a timer reads Delete's state while the menu
    // is up and then closes it, which lets sendEvent return.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            enabled = list->deleteAction()->isEnabled();
            menu->close();
        }
    });
    closer.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, view()->viewport()->mapToGlobal(local));
    // Sent to the list rather than the view, so the list's own context-menu handling builds the
    // menu.
    QApplication::sendEvent(list, &event);
    return enabled;
}

void tst_VollistWindow::paging()
{
    Max_bunch = 1000;
    buildVolumes(numberedNames(2500));
    open();
    // The tester checks that row counts and signals stay consistent as the pages change under it.
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list->displayOffset(), 0u);
    QCOMPARE(model()->rowCount(), 1000);
    QCOMPARE(list->statusLabel()->text(), QStringLiteral("  2,500 disks, 1-1,000 displayed  "));
    QTest::keyClick(list, Qt::Key_Escape); // keys other than Ctrl+D do nothing

    auto press = [this](const char *slot, quint32 offset) {
        QVERIFY(QMetaObject::invokeMethod(list, slot));
        QCOMPARE(list->displayOffset(), offset);
    };
    // Each press runs the slot and checks the offset it left; the pages are 1000 rows here.
    press("slot_pushButtonNextClicked", 1000);
    press("slot_pushButtonNextClicked", 2000);
    // The third page holds the remaining 2500 - 2000 = 500 volumes.
    QCOMPARE(model()->rowCount(), 500);
    QCOMPARE(cell(*model(), 0, 0), QStringLiteral("Disk 2000"));
    // From 2000, Next lands on 2499, the last volume, and not past the end; Last instead shows a
    // full page from 2500 - 1000 = 1500.
    press("slot_pushButtonNextClicked", 2499);
    press("slot_pushButtonLastClicked", 1500);
    QCOMPARE(list->statusLabel()->text(), QStringLiteral("  2,500 disks, 1,501-2,500 displayed  "));
    // Previous steps back a page, from 1500 to 500, and from 500 it stops at 0 rather than going
    // below.
    press("slot_pushButtonPreviousClicked", 500);
    press("slot_pushButtonPreviousClicked", 0);
    press("slot_pushButtonLastClicked", 1500);
    press("slot_pushButtonFirstClicked", 0);
}

void tst_VollistWindow::oneDisk()
{
    buildVolumes({QStringLiteral("Only")});
    open();
    // One volume gives the singular "disk" and the range "1-1".
    QCOMPARE(list->statusLabel()->text(), QStringLiteral("  1 disk, 1-1 displayed  "));
}

void tst_VollistWindow::sortByEveryColumn_data()
{
    QTest::addColumn<int>("column");
    for (int column = 0; column < 9; ++column)
        QTest::addRow("column %d", column) << column;
}

void tst_VollistWindow::sortByEveryColumn()
{
    QFETCH(int, column);
    buildVolumes(numberedNames(10));
    open();
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Moved off the first page, so that the sort's return to offset 0 can be seen.
    QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonNextClicked"));
    QHeaderView *header = view()->horizontalHeader();
    // Two clicks on the same column: the first sorts ascending (sign 1), the second descending
    // (sign -1); the order's type is the column plus one.
    for (const int sign : {1, -1}) {
        emit header->sectionClicked(column);
        QCOMPARE(shown().volumeOrder.type, column + 1);
        QCOMPARE(shown().volumeOrder.sign, sign);
        QCOMPARE(list->displayOffset(), 0u);
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), column);
        QCOMPARE(header->sortIndicatorOrder(), sign > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        // The same volumes built again, sorted by the comparisons themselves.
        buildVolumes(numberedNames(10));
        std::vector<quint32> expected(catalogue.volumeCount);
        for (quint32 v = 0; v < catalogue.volumeCount; ++v)
            expected[v] = v;
        // Sorting the fresh build by the order the list chose gives the volume index each row
        // should hold.
        sortVolumes(catalogue, nullptr, expected.data(), catalogue.volumeCount, shown().volumeOrder);
        // Only the shown page is checked: the first 4 of the 10 volumes.
        for (int row = 0; row < model()->rowCount(); ++row)
            QCOMPARE(model()->volumeAt(model()->index(row, 0)), qint64(expected[size_t(row)]));
    }
}

void tst_VollistWindow::editTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("category") << 6 << "Backups" << "Backups";
    // Only trailing whitespace goes: leading blanks of extra info stay, and a comment of blanks is
    // stored empty, which clears its present flag below.
    QTest::newRow("comment, trailing blanks") << 7 << "kept   " << "kept";
    QTest::newRow("comment of blanks") << 7 << "   " << "";
    QTest::newRow("extra info") << 8 << "  lead\t" << "  lead";
}

void tst_VollistWindow::editTexts()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    buildVolumes(numberedNames(6));
    // Volume 5's placeholder has a comment beforehand, so these edits also replace existing text.
    FileRecord &before = catalogue.fileRecords[catalogue.volumeRecords[5].firstFile];
    before.flags |= FileRecord::hasComment;
    catalogue.texts.setText(before, RecordText::comment, QStringLiteral("old"));
    open();
    QSignalSpy volumesChanged(list.data(), &VollistWindow::signal_volumesChanged);
    QVERIFY(!document().isModified());
    QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonNextClicked")); // volumes 4 and 5
    // Page row 1 of the page starting at 4 is volume 5.
    QVERIFY(model()->setData(model()->index(1, column), typed, Qt::EditRole));
    const FileRecord &record = shown().fileRecords[shown().volumeRecords[5].firstFile];
    // The three tables are indexed by column - 6, so columns 6, 7 and 8 map to category, comment
    // and extra info.
    const RecordText kinds[] = {RecordText::category, RecordText::comment, RecordText::extraInfo};
    const quint16 presentFlags[] = {FileRecord::hasCategory, FileRecord::hasComment, FileRecord::hasExtraInfo};
    const quint16 editBits[] = {FileRecord::categoryEdited, FileRecord::commentEdited, FileRecord::extraInfoEdited};
    const RecordText kind = kinds[column - 6];
    const quint16 present = presentFlags[column - 6];
    const quint16 edited = editBits[column - 6];
    QCOMPARE(shown().texts.text(record, kind), stored);
    // The present flag follows the stored text: an emptied comment clears it.
    QCOMPARE(bool(record.flags & present), !stored.isEmpty());
    // The edited bit is set even when the text stored is empty.
    QVERIFY(record.editFlags & edited);
    QVERIFY(document().isModified());
    QVERIFY(host->messages.isEmpty());

    // The window asks for a full redisplay once it is gone.
    QCOMPARE(volumesChanged.count(), 0);
    closeList();
    QCOMPARE(volumesChanged.count(), 1);
}

// The main window redisplays its file table after the window that edited is gone.
void tst_VollistWindow::closeAfterEditRedisplays()
{
    startMainWindow();
    buildVolumes(numberedNames(6));
    open();
    QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonNextClicked"));
    QVERIFY(model()->setData(model()->index(1, 7), QStringLiteral("kept"), Qt::EditRole));
    // The file table is moved off offset 0, so that the redisplay after the close can be seen
    // resetting it.
    fileTable(*window).showPageFrom(1);
    closeList();
    // Still 1 right after the close: the redisplay waits for the event loop, and processing events
    // brings the offset back to 0.
    QCOMPARE(fileTable(*window).displayOffset(), 1u);
    QCoreApplication::processEvents();
    QCOMPARE(fileTable(*window).displayOffset(), 0u);
}

// The file table shows a volume's text as the list edits it, not once
// something else has it drawn again.
void tst_VollistWindow::textEditShownInFileTableAtOnce()
{
    startMainWindow();
    // The design shows a comment column, so the placeholder's text appears in the file table.
    useDesign(testSettings().tableDesign, {{FilenameField, 0, 0}, {CommentField, 0, 1}});
    buildVolumes(numberedNames(6));
    // Volume 1 is on the list's first page, at page row 1, where the edit below writes.
    setRecordTexts(catalogue.fileRecords[catalogue.volumeRecords[1].firstFile], QStringLiteral("old"));
    open();
    FileTableModel &files = *fileTable(*window).model();
    QModelIndex shownComment;
    // The cell showing "old" is searched for, so the case does not depend on where the design
    // places it.
    for (int row = 0; row < files.rowCount() && !shownComment.isValid(); ++row) {
        for (int column = 0; column < files.columnCount(); ++column) {
            if (files.data(files.index(row, column), Qt::DisplayRole).toString() == QLatin1String("old"))
                shownComment = files.index(row, column);
        }
    }
    QVERIFY(shownComment.isValid());
    QSignalSpy changed(&files, &QAbstractItemModel::dataChanged);

    // Page row 1, column 7 is volume 1's comment.
    QVERIFY(model()->setData(model()->index(1, 7), QStringLiteral("new"), Qt::EditRole));
    QCOMPARE(files.data(shownComment, Qt::DisplayRole).toString(), QStringLiteral("new"));
    // Whether a dataChanged range includes the cell found above; at least one must, so that views
    // over the file table repaint at once.
    const auto covers = [&shownComment](const QList<QVariant> &change) {
        const QModelIndex from = change[0].value<QModelIndex>();
        const QModelIndex to = change[1].value<QModelIndex>();
        return from.row() <= shownComment.row() && shownComment.row() <= to.row()
               && from.column() <= shownComment.column() && shownComment.column() <= to.column();
    };
    QVERIFY(std::any_of(changed.begin(), changed.end(), covers));
}

void tst_VollistWindow::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("new name trimmed") << "  Fresh  " << QList<int>() << "Fresh" << "";
    QTest::newRow("unchanged") << "Disk 0002" << QList<int>() << "Disk 0002" << "";
    QTest::newRow("blank") << "   " << QList<int>() << "Disk 0002" << "Blank label warning";
    // Case is ignored in sorting here, so "disk 0001" clashes with Disk 0001 and a question is
    // asked: answer 0 goes on with the rename, answer 1 cancels it.
    QTest::newRow("duplicate, do it") << "disk 0001" << QList<int>{0} << "disk 0001" << "";
    QTest::newRow("duplicate, cancel") << "disk 0001" << QList<int>{1} << "Disk 0002" << "";
}

void tst_VollistWindow::rename()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, answers);
    QFETCH(QString, name);
    QFETCH(QString, message);
    startMainWindow();
    // The collators are set up again after the flag changes, so comparisons follow it.
    Ignore_case_sort = true;
    setUpCollators();
    buildVolumes(numberedNames(4));
    open();
    selectOnly(document(), QStringLiteral("f-Disk 0000"));
    // Record 1 is volume 0's file, after its placeholder; one selected record shows whether the
    // rename reselected everything.
    QCOMPARE(selection(shown()), QList<quint32>{1});
    QVERIFY(!document().isModified());
    QSignalSpy relays(&window->document(), &CatalogueDocument::volumesChanged);
    for (int answer : answers)
        host->answers.enqueue(answer);

    // Page row 2 is volume 2, since the first page starts at 0.
    QVERIFY(model()->setData(model()->index(2, 0), typed, Qt::EditRole));
    QCOMPARE(shown().volumeRecords[2].name, name);
    QCOMPARE(cell(*model(), 2, 0), name);
    // The "unchanged" row also counts as applied (no message, no cancel), so retyping the same
    // name still marks the document modified and selects every record.
    const bool applied = message.isEmpty() && answers != QList<int>{1};
    QCOMPARE(document().isModified(), applied);
    // The record after volume 2's placeholder, its one file.
    const FileRecord &file = shown().fileRecords[shown().volumeRecords[2].firstFile + 1];
    QCOMPARE(bool(file.editFlags & FileRecord::volumeRenamed), applied);
    QCOMPARE(shown().selectionCount, applied ? shown().fileRecordCount : 1u);
    QCOMPARE(relays.count(), 0); // queued
    QCoreApplication::processEvents();
    QCOMPARE(relays.count(), applied ? 1 : 0);
    if (!message.isEmpty()) {
        QCOMPARE(host->messages.size(), 1);
        QCOMPARE(host->messages[0].title, message);
    }
}

// After several page changes an edit is still applied once: one message.
void tst_VollistWindow::editOtherColumns()
{
    buildVolumes(numberedNames(6));
    open();
    for (const char *slot : {"slot_pushButtonNextClicked", "slot_pushButtonPreviousClicked", "slot_pushButtonLastClicked",
                             "slot_pushButtonFirstClicked"})
        QVERIFY(QMetaObject::invokeMethod(list, slot));
    QVERIFY(!document().isModified());
    QVERIFY(model()->setData(model()->index(0, 3), QStringLiteral("9"), Qt::EditRole));
    // Several page changes before the edit still give a single message, not one per page shown.
    QCOMPARE(host->messages.size(), 1);
    QCOMPARE(host->messages[0].text, QStringLiteral("Only volume name, comment, category and extra info are editable"));
    QVERIFY(!document().isModified());
}

void tst_VollistWindow::editTargetMustBePlaceholder_data()
{
    QTest::addColumn<bool>("copyDown");
    QTest::newRow("edit") << false;
    QTest::newRow("copy-down") << true;
}

// Volume 2 has no records, so its first record is taken to be volume 0's
// placeholder: neither an edit nor a copy-down may write into another
// volume's record.
void tst_VollistWindow::editTargetMustBePlaceholder()
{
    QFETCH(bool, copyDown);
    buildVolumes(numberedNames(3));
    FileRecord &first = catalogue.fileRecords[catalogue.volumeRecords[0].firstFile];
    first.flags |= FileRecord::hasComment;
    catalogue.texts.setText(first, RecordText::comment, QStringLiteral("source"));
    // Volume 2's placeholder and file, the last records, go.
    catalogue.fileRecordCount -= 2;
    catalogue.realFileCount -= 1;
    open();
    // After the open, volume 2 points at the same first record as volume 0, which holds the
    // "source" comment.
    QCOMPARE(shown().volumeRecords[2].firstFile, shown().volumeRecords[0].firstFile);
    QVERIFY(!document().isModified());
    // A snapshot of the whole catalogue; it must be unchanged after the attempt.
    const QStringList before = describeCatalogue(shown());
    if (copyDown) {
        // Page row 2, column 7 is volume 2's comment; Ctrl+D acts on the view's current cell.
        view()->setCurrentIndex(model()->index(2, 7));
        QTest::keyClick(view(), Qt::Key_D, Qt::ControlModifier);
    } else {
        QVERIFY(model()->setData(model()->index(2, 7), QStringLiteral("text"), Qt::EditRole));
    }
    QCOMPARE(describeCatalogue(shown()), before);
    QVERIFY(!document().isModified());
    QCOMPARE(host->messages.size(), 1);
    QCOMPARE(host->messages[0].text,
             QStringLiteral("Disk does not have a <Volume> entry.  The only editable field is the volume name."));
}

void tst_VollistWindow::copyDown_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected"); // the text of the placeholder of page row `row`
    // Page 4-7 shown; volume 1 (earlier page) and volume 5 (row 1) have texts;
    // a search that finds nothing leaves the target as it is.
    QTest::newRow("comment from this page") << 7 << 3 << "comment 5";
    QTest::newRow("comment from an earlier page") << 7 << 1 << "comment 1";
    QTest::newRow("category from this page") << 6 << 3 << "category 5";
    // Row 1 is volume 5 itself: its category stays the same because nothing above it on this page
    // has one, while comment and extra info reach back to volume 1.
    QTest::newRow("category not from an earlier page") << 6 << 1 << "category 5";
    QTest::newRow("extra info from an earlier page") << 8 << 1 << "extra 1";
    QTest::newRow("first row does nothing") << 7 << 0 << "";
}

void tst_VollistWindow::copyDown()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, expected);
    buildVolumes(numberedNames(8));
    for (const quint32 volume : {1u, 5u}) {
        FileRecord &record = catalogue.fileRecords[catalogue.volumeRecords[volume].firstFile];
        setRecordTexts(record, QStringLiteral("comment %1").arg(volume), QStringLiteral("category %1").arg(volume),
                       QStringLiteral("extra %1").arg(volume));
    }
    open();
    QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonNextClicked"));
    QVERIFY(!document().isModified());
    // The current cell picks the target of the copy-down that Ctrl+D starts.
    view()->setCurrentIndex(model()->index(row, column));
    QTest::keyClick(view(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(cell(*model(), row, column), expected);
    // Any row below the first counts as an edit, even when the text stays the same, as in the
    // category row for volume 5.
    QCOMPARE(document().isModified(), row > 0);
    QVERIFY(host->messages.isEmpty());
}

void tst_VollistWindow::deleteOnEachPagePosition_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::newRow("first row of first page") << 0 << 0 << 0;
    QTest::newRow("middle of second page") << 1 << 2 << 0;
    QTest::newRow("last row of second page") << 1 << 3 << 0;
    // Nine volumes in pages of four: the third page, from 8, holds only volume 8.
    QTest::newRow("only row of last page") << 2 << 0 << 0;
    QTest::newRow("answered no") << 1 << 1 << 1;
}

void tst_VollistWindow::deleteOnEachPagePosition()
{
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, answer);
    startMainWindow();
    const QStringList names = numberedNames(9);
    buildVolumes(names);
    open();
    for (int p = 0; p < page; ++p)
        QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonNextClicked"));
    // Read after paging: the deleted volume is offset + row.
    const quint32 offset = list->displayOffset();
    // One record selected beforehand, so that a deletion's reselection of every record can be
    // seen.
    selectOnly(document(), QStringLiteral("f-Disk 0000"));
    QCOMPARE(shown().selectionCount, 1u);
    // Opening the menu over the row makes it the one Delete acts on, and Delete must be enabled
    // there.
    QVERIFY(contextMenuAt(row));
    // Answer 0 confirms the deletion; answer 1 declines it.
    host->answers.enqueue(answer);
    list->deleteAction()->trigger();

    QStringList remaining = names;
    // For example, page 1, row 2 removes offset 4 + 2 = 6, which is Disk 0006.
    if (answer == 0)
        remaining.removeAt(int(offset) + row);
    QStringList actual;
    for (quint32 v = 0; v < shown().volumeCount; ++v)
        actual << shown().volumeRecords[v].name;
    QCOMPARE(actual, remaining);
    QVERIFY2(consistencyProblem(shown()).isEmpty(), qPrintable(consistencyProblem(shown())));
    if (answer == 0) {
        // The file table showed nothing while the arrays changed, and shows the records again after.
        QCOMPARE(host->fileRowsDuringChange, QList<int>{0});
        QVERIFY(fileTable(*window).model()->rowCount() > 0);
        QCOMPARE(shown().selectionCount, shown().fileRecordCount);
        // The offset must still point inside the volumes: deleting volume 8, alone on its page,
        // leaves 8 volumes.
        QVERIFY(list->displayOffset() < shown().volumeCount);
    }
    // Edits are applied again afterwards.
    QVERIFY(model()->setData(model()->index(0, 0), QStringLiteral("Renamed"), Qt::EditRole));
    QCOMPARE(cell(*model(), 0, 0), QStringLiteral("Renamed"));
}

void tst_VollistWindow::deleteWithoutRowIsDisabled()
{
    buildVolumes(numberedNames(2));
    open();
    // Below the rows, Delete is disabled; over a row it is enabled; and the state is worked out
    // again for each menu, not left over from the last one.
    QVERIFY(!contextMenuAt(-1));
    QVERIFY(contextMenuAt(1));
    QVERIFY(!contextMenuAt(-1));
    list->deleteAction()->trigger(); // not reachable from the menu; harmless all the same
    QCOMPARE(shown().volumeCount, 2u);
}

// Duplicates of earlier names fill the last pages: after the purge the
// offset must still show a page of volumes.
void tst_VollistWindow::purgeSpreadDuplicatesClampsOffset()
{
    startMainWindow();
    buildVolumes(namesWithSpreadDuplicates());
    open();
    // Five Next presses at 4 rows a page: 4, 8, 12, 16 and then 20, the last two of the 22
    // volumes.
    for (int p = 0; p < 5; ++p)
        QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonNextClicked"));
    QCOMPARE(list->displayOffset(), 20u);
    selectOnly(document(), QStringLiteral("f-Disk 0000"));
    QVERIFY(shown().selectionCount < shown().fileRecordCount);
    QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonPurgeClicked"));
    // The 8 copies go, leaving 14 volumes; the offset is clamped to 14 - 4 = 10, a full last page
    // shown as 11-14.
    QCOMPARE(shown().volumeCount, 14u);
    QCOMPARE(list->displayOffset(), 10u);
    QCOMPARE(model()->rowCount(), 4);
    QCOMPARE(list->statusLabel()->text(), QStringLiteral("  14 disks, 11-14 displayed  "));
    QVERIFY2(consistencyProblem(shown()).isEmpty(), qPrintable(consistencyProblem(shown())));
    QCOMPARE(host->messages.size(), 1);
    QCOMPARE(host->messages[0].text, QStringLiteral("8 duplicate volume names were found and removed"));
    // Nothing shown in the file table while the arrays changed; all records selected after.
    QVERIFY(!host->fileRowsDuringChange.isEmpty());
    for (int rows : host->fileRowsDuringChange)
        QCOMPARE(rows, 0);
    QCOMPARE(shown().selectionCount, shown().fileRecordCount);
    QVERIFY(fileTable(*window).model()->rowCount() > 0);

    host->messages.clear();
    // A second purge finds nothing to remove and says so.
    QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonPurgeClicked"));
    QCOMPARE(host->messages[0].text, QStringLiteral("No duplicates were found"));
}

// While the purge's message is up, the last page shown before it stands for
// volumes that are gone: the list shows none of their rows.
void tst_VollistWindow::purgeMessageShowsNoRemovedVolumes()
{
    buildVolumes(namesWithSpreadDuplicates());
    open();
    // Last shows 22 - 4 = 18 to 21: four rows that the purge is about to remove.
    QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonLastClicked"));
    QCOMPARE(model()->rowCount(), 4);
    QStringList rowsWhileShowing;
    // Runs while the purge's message is up, reading every row; a negative volume means the row
    // stands for no volume.
    host->whileShowing = [&] {
        for (int row = 0; row < model()->rowCount(); ++row) {
            const qint64 volume = model()->volumeAt(model()->index(row, 0));
            rowsWhileShowing << (volume < 0 ? QStringLiteral("no volume")
                                            : shown().volumeRecords[quint32(volume)].name);
        }
    };
    QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonPurgeClicked"));
    QCOMPARE(host->messages.size(), 1);
    QCOMPARE(host->messages[0].title, QStringLiteral("Duplicates removed"));
    QVERIFY2(!rowsWhileShowing.contains(QStringLiteral("no volume")), qPrintable(rowsWhileShowing.join(u',')));
}

void tst_VollistWindow::purgeAndTheSortArrow_data()
{
    QTest::addColumn<bool>("duplicates");
    QTest::newRow("duplicates removed") << true;
    QTest::newRow("no duplicates") << false;
}

// The arrow stays only while the rows still follow its column.
void tst_VollistWindow::purgeAndTheSortArrow()
{
    QFETCH(bool, duplicates);
    QStringList names = numberedNames(6);
    // A copy of Disk 0001 appended makes one duplicate for the purge.
    if (duplicates)
        names << names[1];
    buildVolumes(names);
    open();
    QHeaderView *header = view()->horizontalHeader();
    // Column 3 sorts ascending, giving order type 4.
    emit header->sectionClicked(3);
    QVERIFY(QMetaObject::invokeMethod(list, "slot_pushButtonPurgeClicked"));
    // The header keeps room for an arrow; it shows one only on a column the rows follow.
    QVERIFY(header->isSortIndicatorShown());
    // After removing duplicates, the order type becomes 0 and no section shows the arrow; with
    // nothing removed, column 3 and type 4 stay.
    QCOMPARE(header->sortIndicatorSection(), duplicates ? -1 : 3);
    QCOMPARE(shown().volumeOrder.type, duplicates ? 0 : 4);
}

void tst_VollistWindow::headerLabelsFitBesideTheArrow_data()
{
    QTest::addColumn<int>("pointSize"); // 0 = the application's font
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("sorted");
    QTest::addColumn<bool>("fontChangedAfter");

    QTest::newRow("files, usual font") << 0 << 700 << 3 << false;
    QTest::newRow("files, large font") << 20 << 700 << 3 << false;
    QTest::newRow("files, small font") << 6 << 1200 << 3 << false;
    QTest::newRow("last column, narrow window") << 16 << 250 << 8 << false;
    QTest::newRow("font changed after the sort") << 0 << 700 << 4 << true;
}

// Columns are fitted before any arrow shows: each keeps room for it, so the
// label of the column sorted stays whole, at the list's own font.
void tst_VollistWindow::headerLabelsFitBesideTheArrow()
{
    QFETCH(int, pointSize);
    QFETCH(int, width);
    QFETCH(int, sorted);
    QFETCH(bool, fontChangedAfter);

    QFont font = QGuiApplication::font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    // Written to the options as well, so the list takes this font when it opens.
    volumeListFont = font;
    {
        ScopedSettings options(SettingsScope::Options);
        volumeListFont.write(options);
    }
    QFont later = font;
    later.setPointSize(font.pointSize() + 8);
    // Eight points larger than the list's font; slot_matchFileFontClicked takes the file list's
    // font, which the font-changed row checks.
    fileListFont = later;
    buildVolumes(numberedNames(3));
    open();
    list->resize(width, 300);
    // Runs the resize timeout at once and lets its work finish, so the columns are fitted before
    // the sort below.
    list->slot_resizeTimeout();
    QCoreApplication::processEvents();

    // The sort comes after the fitting, so only the room each column kept is there for the arrow.
    emit view()->horizontalHeader()->sectionClicked(sorted);
    if (fontChangedAfter) {
        QVERIFY(QMetaObject::invokeMethod(list, "slot_matchFileFontClicked"));
        QCoreApplication::processEvents();
    }
    const QHeaderView *header = view()->horizontalHeader();
    QCOMPARE(header->font().pointSize(), (fontChangedAfter ? later : font).pointSize());
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), sorted);
    QStringList cut;
    // Each section narrower than its label plus the arrow is listed with both widths, so a failure
    // names them all.
    for (int section = 0; section < header->count(); ++section) {
        if (header->sectionSize(section) < widthWithArrow(*header, section))
            cut << QStringLiteral("%1: %2 of %3 pixels")
                       .arg(model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString())
                       .arg(header->sectionSize(section))
                       .arg(widthWithArrow(*header, section));
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void tst_VollistWindow::toolBarImagesDrawn()
{
    buildVolumes(numberedNames(2));
    open();
    for (QAction *action : list->form()->toolBar->actions()) {
        // Separators and widget actions are skipped, as they need no image of their own.
        if (!action->isSeparator() && !qobject_cast<QWidgetAction *>(action))
            QVERIFY2(!action->icon().isNull(), qPrintable(action->toolTip()));
    }
}

// The current cell, framed as it has the focus, shows its whole name when the
// other rows show theirs, also when its name is the one its column is fitted to.
void tst_VollistWindow::currentNameShownWhole()
{
    const QStringList names = {QStringLiteral("GuiDisk backup 2024"), QStringLiteral("Photos"),
                               QStringLiteral("Music archive")};
    buildVolumes(names);
    open();
    // Narrower than the fitted columns: no spare width is shared out among them.
    list->resize(300, 300);
    list->show();
    // The list is made active, so that its current cell is drawn framed as having focus.
    QApplication::setActiveWindow(list);
    QVERIFY(QTest::qWaitForWindowActive(list));
    QAction *fit = nullptr;
    // The loop keeps the action whose text matches and ignores the rest.
    for (QAction *action : list->form()->toolBar->actions())
        fit = action->text() == QLatin1String("Auto-fit column widths") ? action : fit;
    QVERIFY(fit);
    fit->trigger();
    QCoreApplication::processEvents();

    QVERIFY(view()->hasFocus());
    QCOMPARE(view()->currentIndex(), model()->index(0, 0));
    // The header is wider than the viewport, so no spare width was handed to the columns.
    QVERIFY(view()->horizontalHeader()->length() > view()->viewport()->width());
    // Each first-column cell must paint exactly its whole name, with no elision, including the
    // current row.
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(paintedTexts(view()->viewport(), view()->visualRect(model()->index(row, 0))), QStringList{names[row]});
}

void tst_VollistWindow::rowHeightClampedToRange()
{
    // The temporary settings object ends with this statement, so the value is written before the
    // list opens.
    ScopedSettings(SettingsScope::Options).setValue(QStringLiteral("Vol_row_height"), 500);
    buildVolumes(numberedNames(2));
    open();
    // 500 is clamped to 99, and the spin box and the row height follow it.
    QCOMPARE(qint32(Vol_row_height), 99);
    QCOMPARE(list->rowHeightBox()->value(), 99);
    QCOMPARE(view()->verticalHeader()->defaultSectionSize(), 99);
    list->rowHeightBox()->setValue(30);
    QCOMPARE(view()->verticalHeader()->defaultSectionSize(), 30);
}

void tst_VollistWindow::closeStoresAppearance()
{
    buildVolumes(numberedNames(2));
    {
        ScopedSettings options(SettingsScope::Options);
        // A black colour is rejected on open: one "Bad saved colors" message, and the value is
        // replaced by FileRowColor[1].
        options.setValue(QStringLiteral("VolRowColor[1]"), QColor(0, 0, 0));
    }
    open();
    QCOMPARE(host->messages.size(), 1);
    QCOMPARE(host->messages[0].title, QStringLiteral("Bad saved colors"));
    QCOMPARE(VolRowColor[1].value(), FileRowColor[1].value());
    QVERIFY(list->isModal());
    QCOMPARE(list->windowModality(), Qt::WindowModal);
    QVERIFY(QMetaObject::invokeMethod(list, "slot_volAltColorsToggled"));
    // Read after the toggle; the stored value must match it.
    const bool alternate = VolUseAltColors;
    QVERIFY(QMetaObject::invokeMethod(list, "slot_closeClicked"));
    // The close deletes the window later, so the case waits for the pointer to clear.
    QTRY_VERIFY(list.isNull()); // deleted on close
    // Read once the window is gone, so these are the values its close wrote.
    ScopedSettings options(SettingsScope::Options);
    QCOMPARE(options.value(QStringLiteral("VolUseAltColors")).toBool(), alternate);
    QCOMPARE(options.value(QStringLiteral("VolRowColor[1]")).value<QColor>(), FileRowColor[1].value());
}

void tst_VollistWindow::fontCommand_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

// The font dialog is the one the main window's font command shows, over this window and with its frame.
void tst_VollistWindow::fontCommand()
{
    QFETCH(bool, accepted);
    buildVolumes(numberedNames(2));
    open();
    const QFont before = volumeListFont;
    QFont chosen = before;
    chosen.setPointSize(before.pointSize() + 5);
    int answered = 0;
    QWidget *parent = nullptr;
    Qt::WindowFlags flags;
    QString sheet;
    QTimer poll;
    // The font dialog runs modally inside the slot, so a timer answers it from within its loop and
    // records how it was shown.
    connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++answered;
        parent = dialog->parentWidget();
        flags = dialog->windowFlags();
        sheet = dialog->styleSheet();
        dialog->setCurrentFont(chosen);
        if (accepted)
            dialog->accept();
        else
            dialog->reject();
    });
    poll.start(20);
    // Returns only after the dialog has been answered, so answered is final here.
    QVERIFY(QMetaObject::invokeMethod(list, "slot_volPickFont"));
    poll.stop();

    QCOMPARE(answered, 1);
    // Parented to the list, with the list's own window flags.
    QCOMPARE(parent, list.data());
    QCOMPARE(flags, list->windowFlags());
    // Only the start of the style sheet is checked.
    QVERIFY(sheet.startsWith(QLatin1String("QFontDialog {background: qlineargradient(")));
    const int expected = accepted ? chosen.pointSize() : before.pointSize();
    QCOMPARE(volumeListFont->pointSize(), expected);
    QCOMPARE(view()->horizontalHeader()->font().pointSize(), expected);
}

void tst_VollistWindow::trimsTrailingWhitespace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks only") << " \t\n" << "";
    QTest::newRow("leading kept") << "  a b  " << "  a b";
    // A no-break space counts as trailing whitespace as well.
    QTest::newRow("no-break space") << QStringLiteral("x\u00A0") << "x";
}

void tst_VollistWindow::trimsTrailingWhitespace()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    trimTrailingWhitespace(text);
    QCOMPARE(text, trimmed);
}

QTEST_MAIN(tst_VollistWindow)
#include "tst_vollistWindow.moc"
