// Times the duplicates, unique and not-backed-up queries over a catalogue
// file at several thread counts, each with its sort, as the dialog runs them;
// then, as the peer, sort -f | uniq -d -i over the same names in the locale
// the program collates in (en_US.UTF-8), read through a pipe.
//
//   bench_special <catalogue.dir> [threads, e.g. 1,2,4,8] [volume for not backed up]
//
// The volume defaults to the first one.

#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/specialQueries.h"
#include "catalog/store/programCatalogue.h"
#include "loadedCatalogue.h"
#include "peerLocale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream out(stdout);
    // arguments[0] is the program itself, so the catalogue folder is the one required argument.
    if (arguments.size() < 2) {
        out << "usage: bench_special <catalogue.dir> [threads] [volume]\n";
        return 2;
    }
    setCoreOptionDefaults();
    setUpCollators();
    QElapsedTimer timer;
    timer.start();
    if (!loadCatalogue(arguments[1]))
        return 1;
    out << "loaded " << catalogue.fileRecordCount << " records on " << catalogue.volumeCount << " volumes in "
        << timer.elapsed() << " ms\n";
    const QList<int> threads = threadCounts(arguments.value(2));
    // If no volume name matches the third argument, the first volume is used; if several volumes
    // share the name, the last one found wins.
    quint32 volume = 0;
    for (quint32 v = 0; v < catalogue.volumeCount; ++v) {
        if (catalogue.volumeRecords[v].name == arguments.value(3))
            volume = v;
    }

    // The lambdas capture nothing, so they convert to this plain function pointer. They reach the
    // global catalogue directly and get the chosen volume only as an argument.
    struct Named
    {
        QString name;
        bool (*run)(quint32 volume, int threads);
    };
    const Named queries[] = {
        {QStringLiteral("duplicates"), [](quint32, int count) {
             return queryDuplicates(catalogue, nullptr, DuplicateQuery{}, count);
         }},
        {QStringLiteral("unique files"), [](quint32, int count) {
             DuplicateQuery unique;
             unique.keepMatches = false;
             return queryDuplicates(catalogue, nullptr, unique, count);
         }},
        {QStringLiteral("not backed up on other volumes than ") + catalogue.volumeNameOf(volume),
         [](quint32 chosen, int count) { return queryNotBackedUp(catalogue, nullptr, chosen, false, count); }},
    };
    qint64 slowest = 0;
    for (const Named &query : queries) {
        for (const int count : threads) {
            // Every run starts from all records selected, so each thread count works on the same
            // input rather than on the previous query's result.
            catalogue.selectAllRecords();
            timer.restart();
            const bool done = query.run(volume, count);
            // The removed entries are dropped inside the timed span, so the reported time includes
            // this clean-up.
            dropRemovedEntries(catalogue);
            const qint64 elapsed = timer.elapsed();
            // Only runs at the last thread count compete. With threads 1,2,4,8, only the 8-thread
            // times can become slowest, which matches the peer's --parallel value.
            if (count == threads.last())
                slowest = std::max(slowest, elapsed);
            out << query.name << ", " << count << " thread(s): " << elapsed << " ms, "
                << (done ? catalogue.selectionCount : 0) << " records\n";
            out.flush();
        }
    }

    QTemporaryDir scratch;
    const QString names = scratch.filePath(QStringLiteral("names.txt"));
    // The peer reads every file's name, written from this fresh selection.
    catalogue.selectAllFiles();
    writeSelectedNames(names);
    QString why;
    QStringList environment = englishLocaleEnvironment(&why);
    QString locale = QStringLiteral("en_US.UTF-8");
    // Without the English locale, sort and uniq fall back to byte order, and the reason is shown
    // in the printed locale.
    if (environment.isEmpty()) {
        environment = QStringList{QStringLiteral("LC_ALL=C.UTF-8")};
        locale = QStringLiteral("C.UTF-8 (en_US.UTF-8 unavailable: %1)").arg(why);
    }
    const QString pipeline =
        QStringLiteral("sort -f --parallel=%1 '%2' | uniq -d -i").arg(threads.last()).arg(names);
    quint64 groups = 0;
    // uniq -d prints one line per duplicated name, so the line count is the number of duplicated
    // groups.
    const qint64 peer =
        timeCommand(QStringLiteral("sh"), {QStringLiteral("-c"), pipeline}, environment, nullptr, &groups);
    out << "sort -f --parallel=" << threads.last() << " | uniq -d -i in " << locale << ": " << peer << " ms, " << groups
        << " duplicated names; ratio (slowest query at " << threads.last()
        << " threads / peer): " << (peer > 0 ? double(slowest) / peer : 0.0) << '\n';
    return 0;
}
