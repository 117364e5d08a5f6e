/*
 * Times a base-name sort at one thread up to testThreads threads, repeated once per colour in
 * repetitionColours. Each time goes on the chart and into the table, and an average row follows
 * once every repetition is done. slot_doTest walks the position held in currentRepetition and
 * currentThreads, calling measure for each sort. Because measure lets events run between sorts,
 * Stop and Close only set flags that the loop reads. Closing runs setUpCollators again and asks
 * for the display to be updated.
 */
#include "dialogs/sortBenchDialog.h"

#include "ui_sortBenchDialog.h"

#include "catalog/catalogHost.h"
#include "catalog/collation/collators.h"
#include "document/catalogueDocument.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogStore.h"

#include <QCloseEvent>
#include <QCollator>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace {

constexpr quint32 minimumRecords = 1000;
// Each repetition's graph and table times use its colour here.
const Qt::GlobalColor repetitionColours[sortBenchDialog::repetitions] = {Qt::red, Qt::green, Qt::blue};
constexpr int averageRow = sortBenchDialog::repetitions;

QTableWidgetItem *timeItem(double seconds, Qt::GlobalColor colour)
{
    auto *item = new QTableWidgetItem(QString::number(seconds, 'f', 3));
    item->setTextAlignment(Qt::AlignCenter);
    item->setForeground(QColor(colour));
    return item;
}

} // namespace

bool sortBenchDialog::hasEnoughRecords(const Catalogue &catalogue, QWidget *parent)
{
    if (catalogue.fileRecordCount >= minimumRecords)
        return true;
    catalogHost().showMessage(parent, CatalogHost::Icon::Warning, tr("Not enough files for sort benchmarking"),
                              tr("A database with at least 1000 files is needed to benchmark sort times.  10,000 or "
                                 "more files would be better."));
    return false;
}

sortBenchDialog::sortBenchDialog(CatalogueDocument &sorted, QWidget *parent, int detectedCores)
    : DialogFrame(parent, QStringLiteral("SortBench"), QPoint(200, 0),
                  Keys{KeyAction::Ignore, KeyAction::Ignore, KeyAction::Ignore, false})
    , document(sorted)
    , ui(std::make_unique<Ui::sortBenchDialog>())
{
    // A plain window, modal before it is ever shown: the options behind it
    // must not change while sorts are timed.
    setWindowFlags(Qt::Window);
    setWindowModality(Qt::WindowModal);
    ui->setupUi(this);
    connect(ui->toolButton_start, &QToolButton::clicked, this, &sortBenchDialog::slot_doTest);
    connect(ui->toolButton_stop, &QToolButton::clicked, this, &sortBenchDialog::slot_stopClicked);
    connect(ui->toolButton_close, &QToolButton::clicked, this, &sortBenchDialog::slot_pushButtonCloseClicked);
    readyLabel = new QLabel(tr("Ready"), this);
    ui->statusBar->insertWidget(0, readyLabel);

    if (detectedCores < 1) {
        testThreads = 4;
        ui->label_cores->setText(tr("Unable to detect number of CPU cores, using 4 for test"));
    } else {
        testThreads = detectedCores;
        ui->label_cores->setText(tr("Detected CPU cores: %1").arg(detectedCores));
    }
    // The boxes start from the current sort options; Ignore_case_sort is inverted because the box
    // asks for case sensitivity.
    ui->checkBox_caseSensitive->setChecked(!Ignore_case_sort);
    ui->checkBox_natural->setChecked(NaturalSort);
    setUpTable();
    // Placed once the table has the width of its columns.
    restoreFrameGeometry();
}

sortBenchDialog::~sortBenchDialog() = default;

void sortBenchDialog::setUpTable()
{
    TableWidget *table = ui->tableWidget;
    table->setColumnCount(testThreads);
    // There is one row per repetition plus the average row: with three repetitions, rows 0 to 2
    // hold times and row 3 the average.
    table->setRowCount(repetitions + 1);
    table->setVerticalHeaderItem(averageRow, new QTableWidgetItem(tr("Average")));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    reserveColumnWidths();
}

void sortBenchDialog::reserveColumnWidths()
{
    // Stretched columns share whatever width the table has: it is made wide
    // enough for a time of two digits before the point in every column, so no
    // time is elided and the window never grows during a test.
    TableWidget *table = ui->tableWidget;
    const int textMargin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const int timeWidth = table->fontMetrics().horizontalAdvance(QStringLiteral("00.000")) + 4 * textMargin;
    int width = 2 * table->frameWidth()
                + std::max(table->verticalHeader()->sizeHint().width(), table->verticalHeader()->minimumWidth());
    for (int column = 0; column < table->columnCount(); ++column)
        width += std::max(timeWidth, table->horizontalHeader()->sectionSizeHint(column));
    table->setMinimumWidth(width);
}

void sortBenchDialog::startAfresh()
{
    currentRepetition = 0;
    currentThreads = 1;
    ui->tableWidget->clearContents();
    for (int r = 0; r < repetitions; ++r) {
        keySeries[size_t(r)].clear();
        timeSeries[size_t(r)].clear();
    }
    ui->customPlot->clearGraphs();
}

void sortBenchDialog::prepareChart()
{
    QCustomPlot *plot = ui->customPlot;
    // Graphs are added only when none exist, in colour order, so graph i belongs to repetition i
    // and a resumed test keeps its points.
    if (plot->graphCount() == 0) {
        for (const Qt::GlobalColor colour : repetitionColours) {
            QCPGraph *graph = plot->addGraph();
            graph->setLineStyle(QCPGraph::lsNone);
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
            graph->setPen(QPen(colour));
        }
    }
    plot->xAxis->setRange(0, testThreads + 0.5);
    plot->xAxis->ticker()->setTickCount(testThreads);
    plot->xAxis->setLabel(tr("Number of threads"));
    plot->yAxis->setRange(0, 0.1);
    plot->yAxis->setLabel(tr("Sort time (seconds)"));
}

void sortBenchDialog::slot_doTest()
{
    // measure runs the event loop, so a Start click during a run re-enters here and is turned
    // away.
    if (running)
        return;
    running = true;
    emit signal_testStarted();
    if (currentRepetition >= repetitions)
        startAfresh();
    program = SortProgram();
    program.append(BaseNameKey, 1);
    sortCollator().setCaseSensitivity(ui->checkBox_caseSensitive->isChecked() ? Qt::CaseSensitive
                                                                              : Qt::CaseInsensitive);
    sortCollator().setNumericMode(ui->checkBox_natural->isChecked());
    prepareChart();
    stopAfterSort = false;

    // The position is always the next sort to measure, so a stopped test
    // resumes exactly where it left off.
    while (currentRepetition < repetitions && measure(currentRepetition, currentThreads)) {
        // With four threads, the position goes (0,1), (0,2), (0,3), (0,4), then (1,1); a false
        // from measure leaves it on the sort not yet taken.
        if (++currentThreads > testThreads) {
            currentThreads = 1;
            ++currentRepetition;
        }
    }
    readyLabel->setText(tr("Ready"));
    if (currentRepetition >= repetitions)
        showAverages();
    // running is cleared before close(), so the resulting closeEvent accepts instead of deferring
    // again.
    running = false;
    if (closeAfterRun)
        close();
}

bool sortBenchDialog::measure(int repetition, int threads)
{
    // Stop, Close, the check boxes and repainting are served between sorts.
    QCoreApplication::processEvents();
    // selectAllForTiming runs before each sort, and the stop flag is read only after it, so a stop
    // requested during the previous sort is seen here.
    document.selectAllForTiming(program);
    if (stopAfterSort)
        return false;
    readyLabel->setText(tr("Sorting with %n threads", nullptr, threads));
    showTime(repetition, threads, document.sortForTiming(this, threads));
    return true;
}

void sortBenchDialog::showTime(int repetition, int threads, double seconds)
{
    const size_t r = size_t(repetition);
    keySeries[r].append(threads);
    timeSeries[r].append(seconds);
    const Qt::GlobalColor colour = repetitionColours[r];
    QCPGraph *graph = ui->customPlot->graph(repetition);
    // Fitting the axis to a point 5 % higher leaves room above the highest one.
    QVector<double> raised = timeSeries[r];
    raised.last() *= 1.05;
    graph->setData(keySeries[r], raised);
    // With only-enlarge set, the axis grows to fit the raised point but never shrinks. The real
    // times are then set back, so the chart shows true values with headroom; for example, a 2.0
    // second time fits the axis to 2.1 seconds.
    graph->rescaleValueAxis(true, false);
    graph->setPen(QPen(colour));
    graph->setData(keySeries[r], timeSeries[r]);
    ui->customPlot->replot(QCustomPlot::rpRefreshHint);
    ui->tableWidget->setItem(repetition, threads - 1, timeItem(seconds, colour));
}

void sortBenchDialog::showAverages()
{
    for (int t = 1; t <= testThreads; ++t) {
        double sum = 0;
        // Each series holds its times in thread order from one, so entry t-1 is the time for t
        // threads; value gives 0 for a missing entry.
        for (const QVector<double> &times : timeSeries)
            sum += times.value(t - 1);
        ui->tableWidget->setItem(averageRow, t - 1, timeItem(sum / repetitions, Qt::black));
    }
}

void sortBenchDialog::slot_stopClicked()
{
    // Read between sorts by measure; the sort in progress is allowed to finish.
    stopAfterSort = true;
}

void sortBenchDialog::closeEvent(QCloseEvent *event)
{
    if (running) {
        // The run still uses the window: it stops after this sort and closes it then.
        stopAfterSort = true;
        closeAfterRun = true;
        event->ignore();
        return;
    }
    // The test changed sortCollator's case and numeric modes, so setUpCollators runs again before
    // the display is updated.
    setUpCollators();
    emit signal_updateDisplay(true);
    event->accept();
}
