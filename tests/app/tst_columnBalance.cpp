// The file table's columns are balanced afresh for a query's result, through
// whichever window or command it ran, and kept as the user left them by Show all.

#include "app/catalogueTableView.h"
#include "app/commandIds.h"
#include "app/fileTableModel.h"
#include "catalog/text/pluralForms.h"
#include "dialogs/archivesQueryDialog.h"
#include "dialogs/filetypeQueryDialog.h"
#include "dialogs/namesQueryDialog.h"
#include "dialogs/rangeQueryDialog.h"
#include "dialogs/simpleQueryDialog.h"
#include "dialogs/specialQueryDialog.h"
#include "queryWindowTest.h"
#include "ui_archivesQueryDialog.h"
#include "ui_filetypeQueryDialog.h"
#include "ui_namesQueryDialog.h"
#include "ui_rangeQueryDialog.h"
#include "ui_simpleQueryDialog.h"
#include "ui_specialQueryDialog.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

namespace {

// Checks that the file table's first column is widened again after each query or filter step, and
// left at the user's width by both Show all commands. Each data row names a Step. balancedAfresh
// opens a fresh window on a built catalogue, waits for its columns to settle, narrows column 0 to
// narrowWidth, then lets run() drive the step through the dialog or menu action that offers it.
// After posted events are delivered, whether column 0 differs from narrowWidth must equal the
// row's balanced flag, and the table's balancer must report itself balanced either way.
enum class Step {
    SimpleQuery,
    SimpleShowAll,
    MainShowAll,
    HidePlaceholders,
    NamesQuery,
    ArchivesQuery,
    FiletypeQuery,
    RangeQuery,
    Duplicates,
    UniqueFiles,
    NotBackedUp,
};

// Column 0 is narrowed to this width. Because the settled column is first checked to be wider, any
// later width other than this one can only come from a fresh balancing.
constexpr int narrowWidth = 40;

// Names far wider than a narrowed column; on two disks one name twice, for
// the duplicates, and the rest once, for unique and not backed up files.
void buildCatalogue()
{
    using namespace catalogBuilder;
    start(32, 4, 3);
    beginVolume(QStringLiteral("Disk1"));
    const quint32 dir = addDirectory(QStringLiteral("/documents"));
    addFile(QStringLiteral("quarterly-report-long-name.txt"), dir);
    addFile(QStringLiteral("holiday-picture-long-name.png"), dir);
    // The archive's record index is kept so that the member below is filed inside it, giving the
    // archives query something to find.
    const quint32 archive = addFile(QStringLiteral("collected-letters-long-name.zip"), dir);
    addMember(QStringLiteral("first-letter-long-name.doc"), archive);
    endVolume();
    beginVolume(QStringLiteral("Disk2"));
    // Added without a directory, this second copy of the report name is the only name held on both
    // disks.
    addFile(QStringLiteral("quarterly-report-long-name.txt"));
    endVolume();
    catalogue.selectAllRecords();
}

} // namespace

// Registers Step with Qt's meta-type system so that QTest::addColumn<Step> and QFETCH can carry it
// through the data table.
Q_DECLARE_METATYPE(Step)

class tst_ColumnBalance : public QueryWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void balancedAfresh_data();
    void balancedAfresh();

private:
    // The header is looked up again on each call because every row opens its own window.
    QHeaderView *header() const { return fileView(*window)->horizontalHeader(); }
    void run(Step step);
};

void tst_ColumnBalance::initTestCase()
{
    QVERIFY(settingsArePrivate());
    QVERIFY(installPluralForms());
}

void tst_ColumnBalance::cleanup()
{
    // Closing in cleanup rather than at the end of balancedAfresh means a row that fails part way
    // through still leaves no window for the next row.
    closeWindow();
}

// Runs the step as the user would, in the window that offers it.
void tst_ColumnBalance::run(Step step)
{
    // Each case clicks or triggers the same control a user would, so any balancing request comes
    // through the real path from dialog or action to the table.
    switch (step) {
    case Step::SimpleQuery: {
        SimpleQueryDialog *dialog = window->openSimpleQuery();
        // Every file name in buildCatalogue contains "long", so the result cannot be empty, as
        // balancedAfresh requires.
        dialog->form()->lineEdit_searchstring->setText(QStringLiteral("long"));
        dialog->form()->pushButton_search->click();
        break;
    }
    case Step::SimpleShowAll:
        window->openSimpleQuery()->form()->pushButton_showall->click();
        break;
    case Step::MainShowAll:
        // The first action registered for the command is triggered; which menu or toolbar holds it
        // does not matter here.
        window->actionsOf(Command::ShowAll).first()->trigger();
        break;
    case Step::HidePlaceholders:
        window->actionsOf(Command::HideVolSubdir).first()->trigger();
        break;
    case Step::NamesQuery: {
        NamesQueryDialog *dialog = window->openNamesQuery();
        // Only the quarterly report's name matches, and it is held on both disks.
        dialog->form()->lineEdit_filename->setText(QStringLiteral("*report*"));
        dialog->form()->pushButton_query->click();
        break;
    }
    case Step::ArchivesQuery:
        window->openArchivesQuery()->form()->pushButton_query->click();
        break;
    case Step::FiletypeQuery: {
        FiletypeQueryDialog *dialog = window->openFiletypeQuery();
        dialog->form()->checkBox_graphics->setChecked(true);
        dialog->form()->pushButton_query->click();
        break;
    }
    case Step::RangeQuery: {
        RangeQueryDialog *dialog = window->openRangeQuery();
        dialog->form()->checkBox_min_size->setChecked(true);
        dialog->form()->spinBox_min_size->setValue(1);
        dialog->form()->pushButton_search->click();
        break;
    }
    case Step::Duplicates:
        window->openSpecialQuery()->form()->pushButton_query_dup->click();
        break;
    case Step::UniqueFiles:
        window->openSpecialQuery()->form()->pushButton_query_uniq->click();
        break;
    case Step::NotBackedUp: {
        SpecialQueryDialog *dialog = window->openSpecialQuery();
        QComboBox *volumes = dialog->form()->comboBox_vols;
        // The popup is shown and hidden first, as a user would do, before Disk1 is chosen by its
        // text.
        volumes->showPopup();
        volumes->hidePopup();
        volumes->setCurrentIndex(volumes->findText(QStringLiteral("Disk1")));
        // findText gives -1 when Disk1 is not listed, so the row fails here instead of querying
        // with no volume chosen.
        QVERIFY(volumes->currentIndex() >= 0);
        dialog->form()->pushButton_query_backup->click();
        break;
    }
    }
}

void tst_ColumnBalance::balancedAfresh_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("balanced");

    // Every query and the placeholder filter expect the narrowed column to be rebalanced. The two
    // Show all rows expect it to stay at narrowWidth.
    QTest::newRow("simple query") << Step::SimpleQuery << true;
    QTest::newRow("names query") << Step::NamesQuery << true;
    QTest::newRow("archives query") << Step::ArchivesQuery << true;
    QTest::newRow("file type query") << Step::FiletypeQuery << true;
    QTest::newRow("range query") << Step::RangeQuery << true;
    QTest::newRow("duplicates") << Step::Duplicates << true;
    QTest::newRow("unique files") << Step::UniqueFiles << true;
    QTest::newRow("not backed up") << Step::NotBackedUp << true;
    QTest::newRow("hiding placeholders") << Step::HidePlaceholders << true;
    QTest::newRow("simple query's Show all") << Step::SimpleShowAll << false;
    QTest::newRow("main window's Show all") << Step::MainShowAll << false;
}

void tst_ColumnBalance::balancedAfresh()
{
    QFETCH(Step, step);
    QFETCH(bool, balanced);

    openWindow();
    buildCatalogue();
    // The built catalogue must load into the window's document before any widths are read.
    QVERIFY(openBuilt(window->document(), catalogue));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Polls while processing events until the first balancing is done, so that it cannot undo the
    // narrowing below.
    QTRY_VERIFY(columnsSettled(*window));
    // If the settled column were already narrowWidth wide, a kept width and a rebalanced one could
    // not be told apart.
    QVERIFY(header()->sectionSize(0) > narrowWidth);
    header()->resizeSection(0, narrowWidth);

    run(step);
    // A non-empty result is required, so the width check is made on a table that actually shows
    // files.
    QVERIFY(fileTable(*window).model()->rowCount() > 0);
    // A balancing asked for runs once the event loop delivers it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // For example, a query row passes with any width other than 40, while each Show all row passes
    // only at exactly 40.
    QCOMPARE(header()->sectionSize(0) != narrowWidth, balanced);
    // This holds for every row: after Show all, the balancer still reports balanced even though
    // the user's width was kept.
    QVERIFY(fileTable(*window).columnBalancer().balanced);
}

QTEST_MAIN(tst_ColumnBalance)
#include "tst_columnBalance.moc"
