// Times the duplicate purge and the removal of one volume against saving the
// same catalogue: both change the catalogue in memory, so neither should take
// longer than writing it out.
//
//   bench_volumeRemoval [records] [volumes] [folder]
//
// Defaults: 5,000,000 records in 2,000 volumes, every second volume named as
// the one before it (1,000 duplicates spread over the whole catalogue); the
// save goes to the system's temporary folder.

#include "benchArguments.h"
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/edits/volumeRemoval.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "generatedCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString pairedName(quint32 volume)
{
    return QStringLiteral("Backup %1").arg(volume / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    setCoreOptionDefaults();
    const QStringList arguments = application.arguments();
    const quint32 records = numberArgument(arguments, 1, 5000000);
    const quint32 volumes = std::max(numberArgument(arguments, 2, 2000), 2u);
    const QString folder = arguments.size() > 3 ? arguments[3] : QDir::tempPath();
    QString path = folder + QStringLiteral("/bench-volume-removal.dir");
    // Each volume's files, with its placeholder and those of its directories of 1,000 files, make its share.
    const quint32 share = std::max(records / volumes, 3u);
    const quint32 volumeRecords = share - 1 - (share + 999) / 1000;
    Makebak = false;
    QFile::remove(path);

    QTextStream out(stdout);
    QElapsedTimer timer;
    buildCatalogue(records, volumeRecords, pairedName);
    out << "records:  " << catalogue.fileRecordCount << " in " << catalogue.volumeCount << " volumes, "
        << catalogue.subdirCount << " subdirectories\n";
    timer.start();
    if (!writeCatalog(catalogue, nullptr, path))
        return 1;
    out << "save:     " << timer.elapsed() << " ms, " << QFileInfo(path).size() / 1024 / 1024 << " MiB\n";
    QFile::remove(path);

    const quint32 middle = catalogue.volumeCount / 2;
    const QString name = catalogue.volumeRecords[middle].name;
    timer.restart();
    if (!removeVolume(catalogue, nullptr, name, middle))
        return 1;
    out << "delete:   " << timer.elapsed() << " ms, volume " << middle << " of " << catalogue.volumeCount + 1 << "\n";

    buildCatalogue(records, volumeRecords, pairedName);
    const quint32 before = catalogue.volumeCount;
    timer.restart();
    purgeDuplicateVolumes(catalogue, nullptr, true);
    out << "purge:    " << timer.elapsed() << " ms, " << before - catalogue.volumeCount << " duplicate volumes, "
        << catalogue.fileRecordCount << " records left\n";
    return 0;
}
