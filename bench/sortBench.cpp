// Times a sort of all files of a catalogue file at several thread counts, with
// the processor time and the threads that worked; the first sort fills fresh
// working arrays, the later ones reuse them as the program does (a sort on
// more threads than before grows them). For a name
// sort (keys 1,2) it also times sort --parallel=N on the same names, in
// C.UTF-8 (byte order) and in en_US.UTF-8 (collating, as the program does).
// The machine's load average is printed at the start and at the end.
//
//   bench_sort <catalogue.dir> <keys, e.g. 1,2 or 6,1,2 or 5> [threads] [--natural] [--case-sensitive] [--print]

#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/sorts/keyedRecordSort.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/sorts/recordComparison.h"
#include "loadedCatalogue.h"
#include "peerLocale.h"
#include "stepFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool print = arguments.removeAll(QStringLiteral("--print")) > 0;
    const bool natural = arguments.removeAll(QStringLiteral("--natural")) > 0;
    const bool caseSensitive = arguments.removeAll(QStringLiteral("--case-sensitive")) > 0;
    QTextStream out(stdout);
    if (arguments.size() < 3) {
        out << "usage: bench_sort <catalogue.dir> <keys> [threads] [--natural] [--case-sensitive] [--print]\n";
        return 2;
    }
    setCoreOptionDefaults();
    NaturalSort = natural;
    Ignore_case_sort = !caseSensitive;
    setUpCollators();

    out << "load average at start: " << loadAverage() << '\n';
    QElapsedTimer timer;
    timer.start();
    if (!loadCatalogue(arguments[1]))
        return 1;
    out << "loaded " << catalogue.fileRecordCount << " records in " << timer.elapsed() << " ms\n";

    const QStringList keys = arguments[2].split(QLatin1Char(','), Qt::SkipEmptyParts);
    SortProgram program;
    for (const QString &key : keys)
        program.append(key.toInt(), 1);
    const QList<int> threads = threadCounts(arguments.value(3));
    qint64 fullThreads = -1;
    for (const int count : threads) {
        catalogue.selectAllFiles();
        const quint64 heldBefore = catalogue.sortWorkspace.heldBytes();
        StepFigures figures;
        sortRecords(nullptr, catalogue, program, sortCollator(), catalogue.selectionList.data(),
                    catalogue.selectionCount, count);
        figures.stop();
        fullThreads = figures.wallMs();
        // More threads need more working arrays than one: those come fresh.
        const quint64 heldAfter = catalogue.sortWorkspace.heldBytes();
        const char *arrays = heldBefore == 0 ? ", fresh arrays" : (heldAfter > heldBefore ? ", arrays grown" : ", arrays reused");
        out << "sort by " << arguments[2] << ", " << count << " thread(s): " << fullThreads << " ms ("
            << figures.summary() << arrays << ")\n";
        out.flush();
    }
    if (arguments[2] == QLatin1String("1,2") || arguments[2] == QLatin1String("1")) {
        QTemporaryDir scratch;
        const QString names = scratch.filePath(QStringLiteral("names.txt"));
        QList<quint32> sorted(catalogue.selectionList.begin(), catalogue.selectionList.begin() + catalogue.selectionCount);
        catalogue.selectAllFiles();
        writeSelectedNames(names);
        QStringList sortArguments{QStringLiteral("--parallel=%1").arg(threads.last()), names};
        if (!caseSensitive)
            sortArguments.prepend(QStringLiteral("-f"));
        const qint64 standard =
            timeCommand(QStringLiteral("sort"), sortArguments, {QStringLiteral("LC_ALL=C.UTF-8")});
        const QString command = QStringLiteral("sort --parallel=%1").arg(threads.last())
            + QLatin1String(caseSensitive ? "" : " -f");
        out << command << ": " << standard << " ms; ratio (sort at " << threads.last()
            << " threads / standard sort): " << (standard > 0 ? double(fullThreads) / standard : 0.0) << '\n';
        QString why;
        const QStringList english = englishLocaleEnvironment(&why);
        if (english.isEmpty()) {
            out << command << " in en_US.UTF-8: unavailable, " << why << '\n';
        } else {
            const qint64 collating = timeCommand(QStringLiteral("sort"), sortArguments, english);
            out << command << " in en_US.UTF-8: " << collating << " ms; ratio (sort at " << threads.last()
                << " threads / collating sort): " << (collating > 0 ? double(fullThreads) / collating : 0.0) << '\n';
        }
        std::copy(sorted.begin(), sorted.end(), catalogue.selectionList.begin());
    }
    out << "kept sort arrays: " << double(catalogue.sortWorkspace.heldBytes()) / std::max<quint32>(catalogue.fileRecordCount, 1)
        << " bytes per record\n"
        << "load average at end: " << loadAverage() << '\n';
    out.flush();
    if (print)
        printSelection();
    return 0;
}
