// Builds a catalogue of generated records, saves it and loads it back, and
// prints the time of each step and the file size.
//
//   bench_catalogFile [records] [folder]
//
// Defaults: 2,000,000 records, written to the system's temporary folder.

#include "benchArguments.h"
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/store/programCatalogue.h"
#include "generatedCatalogue.h"
#include "catalog/options/optionValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>


int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    setCoreOptionDefaults();
    const QStringList arguments = application.arguments();
    const quint32 records = numberArgument(arguments, 1, 2000000);
    const QString folder = arguments.size() > 2 ? arguments[2] : QDir::tempPath();
    QString path = folder + QStringLiteral("/bench-catalogue.dir");
    Makebak = false;
    QFile::remove(path);

    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    buildCatalogue(records);
    out << "records:  " << catalogue.fileRecordCount << " (" << catalogue.volumeCount << " volumes, " << catalogue.subdirCount
        << " subdirectories), built in " << timer.restart() << " ms\n";
    if (!writeCatalog(catalogue, nullptr, path))
        return 1;
    out << "save:     " << timer.restart() << " ms, " << QFileInfo(path).size() / 1024 / 1024 << " MiB\n";
    clearDatabase(catalogue);
    timer.restart();
    if (!readCatalog(catalogue, nullptr, path))
        return 1;
    out << "load:     " << timer.restart() << " ms, " << catalogue.fileRecordCount << " records\n";
    QFile::remove(path);
    return 0;
}
