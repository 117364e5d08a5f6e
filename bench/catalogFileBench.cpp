// Builds a catalogue of generated records, saves it and loads it back, and
// prints the time of each step and the file size.
//
//   bench_catalogFile [records] [folder]
//
// Defaults: 2,000,000 records, written to the system's temporary folder.

#include "catalog/catalogFile.h"
#include "catalog/catalogStore.h"
#include "catalog/optionValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace {

// 1000 files per directory, 100 directories per volume, a comment on every tenth file.
void buildCatalogue(quint32 records)
{
    initDatabase(nullptr, records + 1000, records / 1000 + 10, records / 100000 + 10);
    const QDate day(2024, 5, 17);
    for (quint32 i = 0; fileRecordCount < records; ++i) {
        if (i % 100000 == 0) {
            reserveVolume(nullptr);
            volumeRecords[volumeCount] = VolumeRecord{quint64(1) << 40, quint64(1) << 38,
                                                      QStringLiteral("Backup %1").arg(volumeCount), 0, 0, day, 0};
            addPlaceholderRecord(0, PlaceholderKind::Volume);
            addFileRecord(nullptr, true);
            ++volumeCount;
        }
        if (i % 1000 == 0) {
            subdirNames[subdirCount] = QStringLiteral("Photos/2024/Album %1").arg(i / 1000);
            subdirVolumes[subdirCount] = volumeCount - 1;
            addSubdir(nullptr);
        }
        FileRecord &record = fileRecords[fileRecordCount];
        record = FileRecord();
        record.size = 1000 + i;
        record.date = day;
        record.time = qint32(i % 86400000);
        record.volume = volumeCount - 1;
        record.subdir = subdirCount - 1;
        record.name = QStringLiteral("IMG_%1.JPG").arg(i, 6, 10, QLatin1Char('0'));
        record.extensionPos = extensionPosition(record.name);
        record.flags = FileRecord::longName;
        if (i % 10 == 0) {
            record.comment = QStringLiteral("Holiday by the sea");
            record.flags |= FileRecord::hasComment;
        }
        addFileRecord(nullptr, false);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    setCoreOptionDefaults();
    const QStringList arguments = application.arguments();
    bool ok = false;
    quint32 records = arguments.value(1).toUInt(&ok);
    if (!ok)
        records = 2000000;
    const QString folder = arguments.size() > 2 ? arguments[2] : QDir::tempPath();
    QString path = folder + QStringLiteral("/bench-catalogue.dir");
    Makebak = false;
    QFile::remove(path);

    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    buildCatalogue(records);
    out << "records:  " << fileRecordCount << " (" << volumeCount << " volumes, " << subdirCount
        << " subdirectories), built in " << timer.restart() << " ms\n";
    if (!writeCatalog(nullptr, path))
        return 1;
    out << "save:     " << timer.restart() << " ms, " << QFileInfo(path).size() / 1024 / 1024 << " MiB\n";
    clearDatabase();
    timer.restart();
    if (!readCatalog(nullptr, path))
        return 1;
    out << "load:     " << timer.restart() << " ms, " << fileRecordCount << " records\n";
    QFile::remove(path);
    return 0;
}
