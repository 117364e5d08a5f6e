#pragma once

#include "catalog/sorts/recordComparison.h"
#include "widgets/dialogFrame.h"

#include <QVector>

#include <array>
#include <memory>

class QLabel;
class CatalogueDocument;
struct Catalogue;

namespace Ui {
class sortBenchDialog;
}

// Times the threaded sort of the whole catalogue with 1 .. N threads, three
// times over, as a table and a chart, so the user can choose a thread limit.
// The test runs on the interface thread and serves events between sorts.
class sortBenchDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr int repetitions = 3;

    // Fewer records than this time the start-up of threads, not the sort:
    // says so and returns false.
    static bool hasEnoughRecords(const Catalogue &catalogue, QWidget *parent);

    // `detectedCores` is the platform's ideal thread count, which may be below 1.
    // Sorts the catalogue of `document`, which tells nobody until the
    // benchmark closes and asks for a redisplay.
    sortBenchDialog(CatalogueDocument &document, QWidget *parent, int detectedCores);
    ~sortBenchDialog() override;

    Ui::sortBenchDialog *form() const { return ui.get(); }
    int testedThreads() const { return testThreads; }
    bool isRunning() const { return running; }
    // The raw time in seconds of every sort measured in the repetition.
    const QVector<double> &times(int repetition) const { return timeSeries[size_t(repetition)]; }

signals:
    // The selection is about to be rebuilt and sorted over and over.
    void signal_testStarted();

public slots:
    void slot_doTest();
    void slot_stopClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpTable();
    void reserveColumnWidths();
    void startAfresh();
    void prepareChart();
    // Sorts once with t threads and shows the time; false when stopped first.
    bool measure(int repetition, int threads);
    void showTime(int repetition, int threads, double seconds);
    void showAverages();

    CatalogueDocument &document;
    std::unique_ptr<Ui::sortBenchDialog> ui;
    SortProgram program; // what every sort of a run sorts by
    int testThreads = 1;
    int currentRepetition = 0;
    int currentThreads = 1;
    bool stopAfterSort = false;
    // Events are served between sorts: Begin must not nest a second run, and
    // a close must wait until the run has let go of the window.
    bool running = false;
    bool closeAfterRun = false;
    std::array<QVector<double>, repetitions> keySeries;
    std::array<QVector<double>, repetitions> timeSeries;
    QLabel *readyLabel = nullptr;
};
