// The sort benchmark window: who may open it and how the main window serves
// it; built alone, its table and chart after a run, stopping and resuming,
// and what a second Begin or a close does while a run serves events between
// its sorts.

#include "builtCatalogue.h"
#include "../catalog/catalogBuilder.h"
#include "aloneWindows.h"
#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "document/catalogueDocument.h"
#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/sorts/keyedRecordSort.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/text/pluralForms.h"
#include "dialogs/sortBenchDialog.h"
#include "platform/availableMemory.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "ui_sortBenchDialog.h"

#include <QCollator>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Records what each message was shown over.
class ParentsHost : public ScriptedHost
{
public:
    // Passes the message on to the scripted host, then records its parent, so parents[i] belongs
    // to messages[i].
    void showMessage(QObject *parent, Icon icon, const QString &title, const QString &text) override
    {
        ScriptedHost::showMessage(parent, icon, title, text);
        parents.append(parent);
    }
    QList<QObject *> parents;
};

// One volume of files named in descending order, so sorting visibly reorders
// them; `records` counts the volume placeholder too.
void buildCatalogue(quint32 records)
{
    using namespace catalogBuilder;
    start(records + 10, 4, 2);
    beginVolume(QStringLiteral("Disk"));
    // The placeholder from beginVolume already counts, so records − 1 files are added. Their names
    // run down from file9998.txt, at count 1, to file9000.txt, at count 999 when records is 1000,
    // each zero-padded to four digits.
    while (catalogue.fileRecordCount < records)
        addFile(QStringLiteral("file%1.txt").arg(9999 - catalogue.fileRecordCount, 4, 10, QLatin1Char('0')));
    endVolume();
    // The whole catalogue is selected before any window is opened over it.
    catalogue.selectAllRecords();
}

QString cellText(sortBenchDialog *bench, int row, int column)
{
    // A cell the run has not filled has no item, and an empty string stands for it.
    const QTableWidgetItem *item = bench->form()->tableWidget->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class tst_SortBench : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnlyWithEnoughRecords_data();
    void opensOnlyWithEnoughRecords();
    void openedFromTheOptionsWindow();
    void testedThreads_data();
    void testedThreads();
    void runFillsEveryCell();
    void stopAndResume();
    void stoppedBeforeFirstSort();
    void outOfMemoryShownOverTheBench();
    void finishedTestStartsAfresh();
    void checkBoxesSetTheCollatorForTheRunOnly();

    void beginDuringRunIsIgnored();
    void closeDuringRunStops_data();
    void closeDuringRunStops();

private:
    // A benchmark of `threads` columns built alone over a document of its
    // own, whose sorts are recorded as they start.
    sortBenchDialog *openBench(int threads);
    // The main window, for the cases of its opener.
    void startMainWindow();

    // A new host per case, so message lists never carry over between cases.
    std::unique_ptr<ParentsHost> host;
    std::unique_ptr<MainWindow> window;
    AloneWindows aloneWindows;
    // Set only by openBench. A bench built alone works over this document instead of the main
    // window's.
    std::unique_ptr<CatalogueDocument> document;
    // Thread counts of the sorts run, in order.
    QList<int> sorts;
    // Runs as each sort starts, with the number of sorts run so far.
    std::function<void(int)> beforeSort;
};

void tst_SortBench::initTestCase()
{
    QVERIFY(settingsArePrivate());
    QVERIFY(installPluralForms());
    // Loads the resources built into the test binary, which the windows use.
    Q_INIT_RESOURCE(resources);
    // Closing the last visible bench window must not quit the application while later cases still
    // need its event loop.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_SortBench::init()
{
    removeSettingsFile();
    catalogBuilder::resetWithSmallCapacities();
    host = std::make_unique<ParentsHost>();
    loadStartSettings(testSettings());
    sorts.clear();
    // A hook left by an earlier case must not run in this one.
    beforeSort = nullptr;
}

void tst_SortBench::cleanup()
{
    // The windows are closed first, while the documents they were built over still exist.
    aloneWindows.closeAll();
    window.reset();
    document.reset();
    host.reset();
    clearDatabase(catalogue);
    // Rebuilds the collators, since checkBoxesSetTheCollatorForTheRunOnly changes the options they
    // are built from.
    setUpCollators();
    // Ends the memory limit that outOfMemoryShownOverTheBench sets.
    setAvailableMemoryOverride(std::nullopt);
}

void tst_SortBench::startMainWindow()
{
    window = std::make_unique<StartedWindow>(catalogue);
}

sortBenchDialog *tst_SortBench::openBench(int threads)
{
    document = std::make_unique<BuiltDocument>(catalogue);
    auto *bench = new sortBenchDialog(*document, nullptr, threads);
    // The status bar's first label, which names the sort in progress.
    const QLabel *status = bench->form()->statusBar->findChild<QLabel *>();
    // The status names the threads of the sort that starts.
    connect(document.get(), &CatalogueDocument::busyChanged, this, [this, status](bool busy) {
        if (!busy)
            return;
        // busyChanged(true) comes as each sort starts. The first number in "Sorting with 2
        // threads" gives 2, and that thread count is appended.
        sorts << QRegularExpression(QStringLiteral("\\d+")).match(status->text()).captured().toInt();
        if (beforeSort)
            beforeSort(sorts.size());
    });
    return aloneWindows.show(bench);
}

void tst_SortBench::opensOnlyWithEnoughRecords_data()
{
    QTest::addColumn<quint32>("records");
    QTest::addColumn<bool>("opens");
    // records counts the placeholder, so 999 means 998 files and 1000 means 999.
    QTest::newRow("999 records") << quint32(999) << false;
    QTest::newRow("1000 records") << quint32(1000) << true;
}

void tst_SortBench::opensOnlyWithEnoughRecords()
{
    QFETCH(quint32, records);
    QFETCH(bool, opens);
    buildCatalogue(records);
    startMainWindow();
    QCOMPARE(window->document().catalogue().fileRecordCount, records);
    // A top-level window parented to the main window serves as the options window the bench opens
    // over.
    QWidget options(window.get(), Qt::Window);
    options.show();
    sortBenchDialog *bench = window->openSortBench(&options);
    QCOMPARE(bench != nullptr, opens);
    QCOMPARE(options.findChildren<sortBenchDialog *>().size(), opens ? 1 : 0);
    // The warning is checked by its title and text, and must appear exactly when the bench is
    // refused.
    const bool warned = hasMessage(host->messages, QStringLiteral("Not enough files for sort benchmarking"),
                                   QStringLiteral("A database with at least 1000 files is needed to benchmark sort "
                                                  "times.  10,000 or more files would be better."));
    QCOMPARE(warned, !opens);
}

// The opener's wiring: modal over the options window, the main table empty
// during the test, the catalogue sorted by name, and shown again on closing.
void tst_SortBench::openedFromTheOptionsWindow()
{
    buildCatalogue(1000);
    startMainWindow();
    window->slot_updateDisplay(true);
    QWidget options(window.get(), Qt::Window);
    options.show();
    QPointer<sortBenchDialog> bench = window->openSortBench(&options);
    QVERIFY(bench);
    QVERIFY(bench->isVisible());
    QCOMPARE(bench->windowModality(), Qt::WindowModal);
    QCOMPARE(bench->parentWidget(), &options);
    // Opened from the main window, the bench tests as many threads as Qt reports for the machine.
    QCOMPARE(bench->testedThreads(), QThread::idealThreadCount());
    QVERIFY(fileTable(*window).model()->rowCount() > 0);

    int rowsDuringTest = -1;
    // Records the main table's row count whenever the document's busy state changes. The last
    // call, which is the value checked, sees it empty.
    connect(&window->document(), &CatalogueDocument::busyChanged, this,
            [&] { rowsDuringTest = fileTable(*window).model()->rowCount(); });
    bench->form()->toolButton_start->click();
    QCOMPARE(rowsDuringTest, 0);
    QCOMPARE(fileTable(*window).sortProgram().keyCount, 1);
    QCOMPARE(fileTable(*window).sortProgram().keys[0], int(BaseNameKey));
    QCOMPARE(fileTable(*window).sortProgram().signs[0], 1);
    const Catalogue &shown = window->document().catalogue();
    const QStringList names = selectedNames(shown);
    QCOMPARE(shown.selectionCount, shown.fileRecordCount);
    // Entry 0 is the placeholder. Sorted by name, the files come ascending from file9000.txt,
    // which reverses the order they were built in.
    QCOMPARE(names.mid(1, 2), QStringList({QStringLiteral("file9000.txt"), QStringLiteral("file9001.txt")}));
    QCOMPARE(names.last(), QStringLiteral("file9998.txt"));

    bench->form()->toolButton_close->click();
    QVERIFY(!bench->isVisible());
    QVERIFY(fileTable(*window).model()->rowCount() > 0);
    // Runs the deleteLater queued by closing, so the QPointer turns null if the bench was freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!bench);
}

void tst_SortBench::testedThreads_data()
{
    QTest::addColumn<int>("detected");
    QTest::addColumn<int>("tested");
    QTest::addColumn<QString>("label");
    // When no core count is reported, four columns are tested and the label says so.
    QTest::newRow("none reported") << 0 << 4
                                   << QStringLiteral("Unable to detect number of CPU cores, using 4 for test");
    QTest::newRow("three") << 3 << 3 << QStringLiteral("Detected CPU cores: 3");
}

void tst_SortBench::testedThreads()
{
    QFETCH(int, detected);
    QFETCH(int, tested);
    QFETCH(QString, label);
    buildCatalogue(1000);
    sortBenchDialog *bench = openBench(detected);
    QCOMPARE(bench->form()->label_cores->text(), label);
    QCOMPARE(bench->form()->tableWidget->columnCount(), tested);
    QCOMPARE(bench->form()->tableWidget->rowCount(), 4);
    QCOMPARE(bench->form()->tableWidget->verticalHeaderItem(3)->text(), QStringLiteral("Average"));
    bench->form()->toolButton_start->click();
    // Three repetitions of one sort per tested thread count, for example 3 × 3 = 9 sorts.
    QCOMPARE(sorts.size(), 3 * tested);
    QCOMPARE(sorts.mid(0, tested).last(), tested);
}

void tst_SortBench::runFillsEveryCell()
{
    buildCatalogue(1000);
    sortBenchDialog *bench = openBench(3);
    const QLabel *status = bench->form()->statusBar->findChild<QLabel *>();
    QStringList shown;
    // Captures the status text as each sort starts, to check the singular and plural wording.
    beforeSort = [&](int) { shown << status->text(); };
    bench->form()->toolButton_start->click();
    QCOMPARE(sorts, QList<int>({1, 2, 3, 1, 2, 3, 1, 2, 3}));
    const QStringList perRepetition{QStringLiteral("Sorting with 1 thread"), QStringLiteral("Sorting with 2 threads"),
                                    QStringLiteral("Sorting with 3 threads")};
    QCOMPARE(shown, perRepetition + perRepetition + perRepetition);
    QCustomPlot *plot = bench->form()->customPlot;
    QCOMPARE(plot->graphCount(), 3);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    // Rows 0 to 2 are the repetitions and columns 0 to 2 the thread counts 1 to 3. Each repetition
    // is a graph and a table row in its own colour.
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(bench->times(r).size(), 3);
        QCOMPARE(plot->graph(r)->dataCount(), 3);
        QCOMPARE(plot->graph(r)->pen().color(), colours[r]);
        QCOMPARE(plot->graph(r)->lineStyle(), QCPGraph::lsNone);
        for (int t = 1; t <= 3; ++t) {
            QCOMPARE(plot->graph(r)->data()->at(t - 1)->key, double(t));
            QCOMPARE(plot->graph(r)->data()->at(t - 1)->value, bench->times(r)[t - 1]);
            QCOMPARE(cellText(bench, r, t - 1), QString::number(bench->times(r)[t - 1], 'f', 3));
            QCOMPARE(bench->form()->tableWidget->item(r, t - 1)->foreground().color(), colours[r]);
        }
    }
    for (int t = 1; t <= 3; ++t) {
        // Row 3 holds, for each thread count, the mean of the three repetitions, rounded to three
        // decimals.
        const double mean = (bench->times(0)[t - 1] + bench->times(1)[t - 1] + bench->times(2)[t - 1]) / 3;
        QCOMPARE(cellText(bench, 3, t - 1), QString::number(mean, 'f', 3));
    }
    QCOMPARE(plot->xAxis->label(), QStringLiteral("Number of threads"));
    QCOMPARE(plot->yAxis->label(), QStringLiteral("Sort time (seconds)"));
    // With three threads the x axis ends half a step past the last count, at 3.5.
    QCOMPARE(plot->xAxis->range().upper, 3.5);
    QVERIFY(!bench->isRunning());
}

// Stop during repetition 1 at 2 threads: that sort finishes, the run ends
// before 3 threads, and Begin goes on from there.
void tst_SortBench::stopAndResume()
{
    buildCatalogue(1000);
    sortBenchDialog *bench = openBench(3);
    beforeSort = [bench](int count) {
        // Queued, the stop click is served by the run's own event handling between sorts, not at
        // once.
        if (count == 5)
            QMetaObject::invokeMethod(bench->form()->toolButton_stop, "click", Qt::QueuedConnection);
    };
    bench->form()->toolButton_start->click();
    // The fifth sort, repetition 1 at 2 threads, finishes after the stop. Repetition 1 at 3
    // threads never starts.
    QCOMPARE(sorts, QList<int>({1, 2, 3, 1, 2}));
    QCOMPARE(bench->times(1).size(), 2);
    QCOMPARE(bench->form()->customPlot->graph(1)->dataCount(), 2);
    QCOMPARE(cellText(bench, 1, 2), QString());
    // No average is shown until every repetition has a time for that thread count.
    QCOMPARE(cellText(bench, 3, 0), QString());

    beforeSort = nullptr;
    // Begin goes on from repetition 1 at 3 threads, so four sorts follow and bring the total to
    // nine.
    bench->form()->toolButton_start->click();
    QCOMPARE(sorts, QList<int>({1, 2, 3, 1, 2, 3, 1, 2, 3}));
    QCOMPARE(bench->form()->customPlot->graph(1)->dataCount(), 3);
    for (int t = 1; t <= 3; ++t) {
        const double mean = (bench->times(0)[t - 1] + bench->times(1)[t - 1] + bench->times(2)[t - 1]) / 3;
        QCOMPARE(cellText(bench, 3, t - 1), QString::number(mean, 'f', 3));
    }
}

// Stopped before its first sort, the run still leaves every record selected
// in record order, to be sorted by name: not the selection and the sort
// program it found.
void tst_SortBench::stoppedBeforeFirstSort()
{
    buildCatalogue(1000);
    sortBenchDialog *bench = openBench(2);
    // The search keeps file9900.txt to file9998.txt, which are the 99 files expected below.
    document->query(textSearchProgram(QStringLiteral("file99*"), true, false, 0, false));
    SortProgram descending;
    descending.append(BaseNameKey, -1);
    document->sort(nullptr, descending);
    const Catalogue &shown = document->catalogue();
    QCOMPARE(shown.selectionCount, 99u);
    // The descending sort above also raised busyChanged and was recorded.
    sorts.clear(); // the set-up's own sort

    // Posted before Begin, this stop is served by the run before its first sort starts.
    QMetaObject::invokeMethod(bench->form()->toolButton_stop, "click", Qt::QueuedConnection);
    bench->form()->toolButton_start->click();
    QVERIFY(sorts.isEmpty());
    QList<quint32> everyRecord;
    // Every record 0 to 999, in order, placeholder included.
    for (quint32 record = 0; record < shown.fileRecordCount; ++record)
        everyRecord << record;
    QCOMPARE(selection(shown), everyRecord);
    QCOMPARE(document->sortProgram().keyCount, 1);
    QCOMPARE(document->sortProgram().keys[0], int(BaseNameKey));
    QCOMPARE(document->sortProgram().signs[0], 1);
}

// A sort that cannot have its working memory says so over the benchmark, not
// behind it.
void tst_SortBench::outOfMemoryShownOverTheBench()
{
    buildCatalogue(1000);
    sortBenchDialog *bench = openBench(1);
    // Messages from opening are dropped, and parents is cleared with them so both lists keep the
    // same indexes.
    host->messages.clear();
    host->parents.clear();
    // With no memory reported, each of the three sorts, one thread per repetition, fails with its
    // own message.
    setAvailableMemoryOverride(0);
    bench->form()->toolButton_start->click();
    QCOMPARE(sorts.size(), 3);
    QCOMPARE(host->messages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(host->messages[i].text, QStringLiteral("Insufficient memory to sort database"));
        QCOMPARE(host->parents[i], bench);
    }
}

void tst_SortBench::finishedTestStartsAfresh()
{
    buildCatalogue(1000);
    sortBenchDialog *bench = openBench(2);
    bench->form()->toolButton_start->click();
    QCOMPARE(sorts.size(), 6);
    beforeSort = [bench](int count) {
        if (count == 7)
            QMetaObject::invokeMethod(bench->form()->toolButton_stop, "click", Qt::QueuedConnection);
    };
    bench->form()->toolButton_start->click();
    // A Begin after a finished run starts at repetition 0 with 1 thread, not after the last sort.
    QCOMPARE(sorts.mid(6), QList<int>({1}));
    QCOMPARE(bench->times(0).size(), 1);
    QCOMPARE(bench->times(1).size(), 0);
    QCOMPARE(bench->form()->customPlot->graph(0)->dataCount(), 1);
    QCOMPARE(bench->form()->customPlot->graph(1)->dataCount(), 0);
    // Only the new run's single time is shown. Cells filled by the earlier run are empty again,
    // and so is the average row.
    QVERIFY(!cellText(bench, 0, 0).isEmpty());
    QCOMPARE(cellText(bench, 0, 1), QString());
    QCOMPARE(cellText(bench, 1, 0), QString());
    QCOMPARE(cellText(bench, 3, 0), QString());
}

void tst_SortBench::checkBoxesSetTheCollatorForTheRunOnly()
{
    // With case ignored and natural sorting off, both boxes open unchecked.
    Ignore_case_sort = true;
    NaturalSort = false;
    setUpCollators();
    buildCatalogue(1000);
    sortBenchDialog *bench = openBench(1);
    QVERIFY(!bench->form()->checkBox_caseSensitive->isChecked());
    QVERIFY(!bench->form()->checkBox_natural->isChecked());
    bench->form()->checkBox_caseSensitive->setChecked(true);
    bench->form()->checkBox_natural->setChecked(true);
    QList<std::pair<Qt::CaseSensitivity, bool>> duringRun;
    beforeSort = [&duringRun](int) {
        // Reads the collator while the run is sorting, to show the boxes are in force during it.
        duringRun << std::make_pair(sortCollator().caseSensitivity(), sortCollator().numericMode());
    };
    bench->form()->toolButton_start->click();
    QCOMPARE(duringRun.first(), std::make_pair(Qt::CaseSensitive, true));
    bench->close();
    // Once the bench closes, the collator is back to the options it was built from.
    QCOMPARE(sortCollator().caseSensitivity(), Qt::CaseInsensitive);
    QCOMPARE(sortCollator().numericMode(), false);
}

// A Begin served between sorts must not start a second run inside the first.
void tst_SortBench::beginDuringRunIsIgnored()
{
    buildCatalogue(1000);
    sortBenchDialog *bench = openBench(2);
    int starts = 0;
    connect(bench, &sortBenchDialog::signal_testStarted, this, [&starts] { ++starts; });
    beforeSort = [bench](int count) {
        // isRunning holds at every sort start, including the ones after the queued Begin has been
        // served.
        QVERIFY(bench->isRunning());
        if (count == 1)
            QMetaObject::invokeMethod(bench->form()->toolButton_start, "click", Qt::QueuedConnection);
    };
    bench->form()->toolButton_start->click();
    QCOMPARE(starts, 1);
    // A single run of three repetitions at 1 and 2 threads, with no extra sorts.
    QCOMPARE(sorts, QList<int>({1, 2, 1, 2, 1, 2}));
    for (int r = 0; r < 3; ++r)
        QCOMPARE(bench->times(r).size(), 2);
    QVERIFY(!bench->isRunning());
}

// A close served between sorts stops the run; the window closes, and is
// freed, only after the run has let go of it.
void tst_SortBench::closeDuringRunStops_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Close button") << true;
    QTest::newRow("window frame") << false;
}

void tst_SortBench::closeDuringRunStops()
{
    QFETCH(bool, byButton);
    buildCatalogue(1000);
    QPointer<sortBenchDialog> bench = openBench(2);
    int redisplays = 0;
    connect(bench, &sortBenchDialog::signal_updateDisplay, this, [&redisplays] { ++redisplays; });
    // The hook holds the QPointer by reference, so it would see the bench being freed and fail
    // instead of touching it.
    beforeSort = [&bench, byButton](int count) {
        QVERIFY(bench);
        QVERIFY(bench->isVisible());
        if (count != 2)
            return;
        if (byButton)
            QMetaObject::invokeMethod(bench->form()->toolButton_close, "click", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(bench.data(), "close", Qt::QueuedConnection);
    };
    bench->form()->toolButton_start->click();
    // The second sort still finishes after the close is served. No third sort starts.
    QCOMPARE(sorts, QList<int>({1, 2}));
    // The document is told to redisplay once, when the stopped run ends.
    QCOMPARE(redisplays, 1);
    QVERIFY(!bench || !bench->isVisible());
    // The bench may be hidden but not yet freed. Serving its deferred delete must free it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!bench);
    // Only the Close button remembers where the window was.
    ScopedSettings geometry(SettingsScope::Geometry);
    QCOMPARE(geometry.contains(QStringLiteral("SortBenchPos")), byButton);
    QCOMPARE(geometry.contains(QStringLiteral("SortBenchSize")), byButton);
}

QTEST_MAIN(tst_SortBench)
#include "tst_sortBench.moc"
