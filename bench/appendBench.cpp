// Appends records through the catalogue appender and reports the time,
// the number of array reallocations and the peak memory per record.
//
//   bench_append [records] [initial capacity] [increment]
//
// Defaults: 10,000,000 records with the program's default capacity options.

#include "benchArguments.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/store/programCatalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The option defaults are set first because the capacity arguments below fall back to the
    // current Maxfiles_initial and Maxfiles_increment.
    setCoreOptionDefaults();
    const QStringList arguments = application.arguments();
    const quint32 records = numberArgument(arguments, 1, 10000000);
    Maxfiles_initial = numberArgument(arguments, 2, Maxfiles_initial);
    Maxfiles_increment = numberArgument(arguments, 3, Maxfiles_increment);

    // peakResidentBytes gives the highest resident size so far, so the baseline is taken before
    // initDatabase allocates the arrays; the difference printed at the end covers those arrays and
    // all their growth.
    const quint64 baseline = peakResidentBytes();
    QElapsedTimer timer;
    timer.start();
    if (!initDatabase(catalogue, nullptr, Maxfiles_initial, Maxsubs_initial, Maxdisks_initial))
        return 1;
    CatalogueAppender appender(catalogue, nullptr);
    int reallocations = 0;
    const QString name = QStringLiteral("IMG_0001.JPG");
    for (quint32 i = 0; i < records; ++i) {
        const quint32 capacityBefore = catalogue.fileCapacity();
        FileRecord record;
        record.size = i;
        record.date = QDate(2024, 1, 1);
        // The remainder stays below 86,400,000, so the cast to qint32 cannot overflow however many
        // records are asked for.
        record.time = qint32(i % 86400000);
        record.subdir = i % 1000;
        record.flags = FileRecord::longName;
        if (!appender.appendFile(record, name))
            return 1;
        // A capacity that differs after the append counts as one reallocation; the bool adds 0 or
        // 1.
        reallocations += catalogue.fileCapacity() != capacityBefore;
    }
    const qint64 elapsed = timer.elapsed();
    const quint64 peak = peakResidentBytes();

    QTextStream out(stdout);
    out << "records appended:      " << catalogue.fileRecordCount << '\n'
        << "initial / increment:   " << Maxfiles_initial << " / " << Maxfiles_increment << '\n'
        << "time:                  " << elapsed << " ms (" << (elapsed * 1e6 / std::max<quint32>(records, 1))
        << " ns per record)\n"
        << "reallocations:         " << reallocations << '\n'
        << "final capacity:        " << catalogue.fileCapacity() << '\n'
        << "peak memory per record: " << double(peak - baseline) / std::max<quint32>(records, 1)
        << " bytes (record size " << sizeof(FileRecord) << " + selection entry " << sizeof(quint32) << ")\n";
    return 0;
}
