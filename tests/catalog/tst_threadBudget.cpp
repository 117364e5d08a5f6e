// Every stage that shares its work out between threads takes its thread count
// from the one budget: with Max_threads 1 none starts a worker thread.

#include "catalogBuilder.h"
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/store/catalogStore.h"
#include "catalog/collation/collators.h"
#include "catalog/commentCopy/commentCopy.h"
#include "catalog/sorts/keyedRecordSort.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/queries/queryDriver.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/threads/stopToken.h"
#include "catalog/threads/threadBudget.h"
#include "indexing/directoryWalk.h"
#include "scriptedHost.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <numeric>
#include <vector>

namespace {

// Enough records that every stage shares them out on a larger budget: the
// comment copy wants two slices of 65,536 old records.
constexpr quint32 oldVolumeFiles = 140000;
constexpr quint32 newVolumeFiles = 40000;

// Adds one volume with a single directory and `files` file records. Names repeat every 50,000
// files. Odd-numbered files go under the directory and even ones under subdirectory 0, and the
// loop index is passed as the last argument.
void buildVolume(const QString &label, quint32 files)
{
    catalogBuilder::beginVolume(label);
    const quint32 subdir = catalogBuilder::addDirectory(QStringLiteral("/data"));
    for (quint32 f = 0; f < files; ++f)
        catalogBuilder::addFile(QStringLiteral("file%1.txt").arg(f % 50000), f % 2 ? subdir : 0, f);
    catalogBuilder::endVolume();
}

} // namespace

class ThreadBudgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Pins the machine's reported thread count at 8, so the eight-thread rows don't depend on
        // the cores of the machine running them; cleanupTestCase lifts it again.
        setIdealThreadCountOverride(8);
        catalogBuilder::resetWithSmallCapacities();
        // Room for every file of both volumes, plus 100 spare records.
        catalogBuilder::start(oldVolumeFiles + newVolumeFiles + 100, 10, 10);
        buildVolume(QStringLiteral("Old"), oldVolumeFiles);
        buildVolume(QStringLiteral("New"), newVolumeFiles);
        // The catalogue is written into the temporary directory and cleared; an empty path means
        // the save failed. The load stage reads this file back.
        path = catalogBuilder::saveAndClear(directory.filePath(QStringLiteral("budget.dir")));
        QVERIFY(!path.isEmpty());
    }
    void cleanupTestCase()
    {
        setIdealThreadCountOverride(std::nullopt);
        // Max_threads goes back to its default, so later tests don't inherit the last row's value.
        Max_threads.setDefault();
    }

    void budgetFollowsMaxThreads_data()
    {
        QTest::addColumn<int>("maxThreads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("eight threads") << 8;
    }
    void budgetFollowsMaxThreads()
    {
        QFETCH(int, maxThreads);
        Max_threads = maxThreads;
        QCOMPARE(threadBudget(), maxThreads);
        QCOMPARE(threadCount(0), maxThreads);
        // On a budget of one the query gets no ranges at all rather than one range; on eight it
        // gets one range per thread.
        QCOMPARE(queryRanges(1000000, threadCount(0)).size(), size_t(maxThreads == 1 ? 0 : maxThreads));
        StopToken stop;
        const DirectoryWalk walk(catalogue, nullptr, stop, 1);
        // The directory walk likewise plans no worker threads on a budget of one.
        QCOMPARE(walk.workerThreads, maxThreads == 1 ? 0 : maxThreads);
    }

    // Each stage on a catalogue large enough to share out: no worker starts
    // on a budget of one, and some do on a budget of eight.
    void stagesKeepToTheBudget_data()
    {
        QTest::addColumn<int>("maxThreads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("eight threads") << 8;
    }
    void stagesKeepToTheBudget()
    {
        QFETCH(int, maxThreads);
        Max_threads = maxThreads;
        ScriptedHost host;
        // Starts empty because the stages run in order on one shared catalogue: key building and
        // comment copy work on what the load stage read, so they must come after it.
        clearDatabase(catalogue);
        const std::vector<std::pair<const char *, std::function<void()>>> stages{
            {"load", [this] { QVERIFY(readCatalog(catalogue, nullptr, path)); }},
            {"key building",
             [] {
                 SortProgram program;
                 program.append(1, 1);
                 std::vector<quint32> records(catalogue.fileRecordCount);
                 // Record numbers 0 to fileRecordCount-1 in stored order, to be sorted by the
                 // single key appended above.
                 std::iota(records.begin(), records.end(), 0u);
                 QVERIFY(sortRecords(nullptr, catalogue, program, sortCollator(), records.data(),
                                     quint32(records.size())));
             }},
            {"comment copy",
             [] { QVERIFY(copyComments(catalogue, 0, catalogue.volumeRecords[1].firstFile).has_value()); }},
        };
        for (const auto &[name, run] : stages) {
            // The count of started slice workers only grows over the whole run, so each stage is
            // measured by the difference around its call.
            const size_t before = sliceWorkersStarted();
            run();
            const size_t started = sliceWorkersStarted() - before;
            // The stage's name is the failure message, so a failure names the stage that broke the
            // budget.
            QVERIFY2(maxThreads == 1 ? started == 0 : started > 0, name);
        }
        QVERIFY(host.messages.isEmpty());
    }

private:
    QTemporaryDir directory;
    QString path;
};

QTEST_GUILESS_MAIN(ThreadBudgetTest)
#include "tst_threadBudget.moc"
