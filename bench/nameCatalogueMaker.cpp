// Writes a catalogue whose records carry the real names of the files under a
// folder, repeated until the catalogue holds the wanted number of records:
// volumes of 100,000 records, the folder's own directory paths, varied sizes
// and dates, a comment on every twentieth file. With --unique, that many files
// in a hundred get a name of their own (a number before the extension), so
// that the unique-files query has something to find.
//
//   bench_make_catalogue <output.dir> [records] [folder] [--unique <per cent>]
//
// Defaults: 5,000,000 records from the names under /usr, every name repeated.

#include "benchArguments.h"
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/store/programCatalogue.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QTextStream>

#include <algorithm>

namespace {

struct Folder
{
    QString path;
    QStringList files;
};

QList<Folder> collectNames(const QString &root)
{
    QList<Folder> folders;
    QDirIterator walk(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
    QStringList paths{root};
    while (walk.hasNext())
        paths.append(walk.next());
    for (const QString &path : paths) {
        const QStringList files = QDir(path).entryList(QDir::Files | QDir::Hidden);
        if (!files.isEmpty())
            folders.append({QDir(root).relativeFilePath(path), files});
    }
    return folders;
}

// The name with the serial number before its extension: no other file has it.
QString uniqueName(const QString &name, quint32 serial)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const int at = dot > 0 ? dot : name.size();
    return name.left(at) + QStringLiteral("-%1").arg(serial) + name.mid(at);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    QTextStream out(stdout);
    quint32 uniquePerCent = 0;
    const int uniqueAt = arguments.indexOf(QStringLiteral("--unique"));
    if (uniqueAt > 0) {
        uniquePerCent = std::min<quint32>(numberArgument(arguments, uniqueAt + 1, 0), 100);
        arguments.erase(arguments.begin() + uniqueAt, arguments.begin() + std::min(uniqueAt + 2, int(arguments.size())));
    }
    if (arguments.size() < 2) {
        out << "usage: bench_make_catalogue <output.dir> [records] [folder] [--unique <per cent>]\n";
        return 2;
    }
    const quint32 records = numberArgument(arguments, 2, 5000000);
    const QString root = arguments.value(3, QStringLiteral("/usr"));
    const QList<Folder> folders = collectNames(root);
    if (folders.isEmpty()) {
        out << "no files under " << root << '\n';
        return 1;
    }

    setCoreOptionDefaults();
    Makebak = false;
    if (!initDatabase(catalogue, nullptr, records + 1000, records / 10 + 1000, records / 100000 + 10))
        return 1;
    CatalogueAppender appender(catalogue, nullptr);
    const QDate first(2001, 1, 1);
    quint32 serial = 0;
    bool volumeOpen = false;
    for (int pass = 0; catalogue.fileRecordCount < records; ++pass) {
        for (const Folder &folder : folders) {
            if (catalogue.fileRecordCount >= records)
                break;
            if (!volumeOpen || catalogue.fileRecordCount - appender.openVolume().firstFile >= 100000) {
                if (volumeOpen)
                    appender.endVolume();
                const VolumeRecord volume{quint64(1) << 40, quint64(1) << 36,
                                          QStringLiteral("Disk %1").arg(catalogue.volumeCount + 1), 0, 0,
                                          first.addDays(catalogue.volumeCount), 0};
                if (!appender.beginVolume(volume))
                    return 1;
                volumeOpen = true;
            }
            const std::optional<quint32> subdir = appender.appendSubdir(QStringLiteral("%1/%2").arg(pass).arg(folder.path));
            if (!subdir)
                return 1;
            for (const QString &name : folder.files) {
                if (catalogue.fileRecordCount >= records)
                    break;
                FileRecord record;
                ++serial;
                record.size = (quint64(serial) * 2654435761u) % 50000000;
                record.date = first.addDays(qint64(serial % 8000));
                record.time = qint32((quint64(serial) * 7919) % 86400000);
                record.subdir = *subdir;
                record.flags = FileRecord::longName;
                if (serial % 20 == 0) {
                    catalogue.texts.setText(record, RecordText::comment, QStringLiteral("Checked %1").arg(serial % 97));
                    record.flags |= FileRecord::hasComment;
                }
                if (!appender.appendFile(record, serial % 100 < uniquePerCent ? uniqueName(name, serial) : name))
                    return 1;
            }
        }
    }
    if (volumeOpen)
        appender.endVolume();
    QString path = arguments[1];
    if (!writeCatalog(catalogue, nullptr, path))
        return 1;
    out << catalogue.fileRecordCount << " records from " << folders.size() << " folders under " << root << " written to "
        << path << '\n';
    return 0;
}
