// Indexes a directory into a new catalogue (no information extraction),
// saves it, and times find over the same tree in the same run.
//
//   bench_index <directory> <output.dir>

#include "catalog/catalogFile.h"
#include "catalog/catalogueAppender.h"
#include "catalog/programCatalogue.h"
#include "catalog/stopToken.h"
#include "catalog/optionValues.h"
#include "indexing/directoryWalk.h"
#include "loadedCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream out(stdout);
    if (arguments.size() < 3) {
        out << "usage: bench_index <directory> <output.dir>\n";
        return 2;
    }
    QString root = QDir(arguments[1]).absolutePath();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    setCoreOptionDefaults();
    // As for the indexing window, the walk takes the options in force when it is made.
    Index_hidden = true;

    QElapsedTimer timer;
    timer.start();
    CatalogueAppender appender(catalogue, nullptr);
    if (!initDatabase(catalogue, nullptr, Maxfiles_initial, Maxsubs_initial, Maxdisks_initial)
        || !appender.beginVolume(VolumeRecord{0, 0, QDir(root).dirName(), 0, 0, QDate::currentDate(), 0}))
        return 1;
    quint32 logged = 0;
    StopToken stop;
    DirectoryWalk walk(catalogue, nullptr, stop, root.size() - 1);
    walk.log = [&logged](const QString &) { ++logged; };
    walk.walk(root, true);
    appender.endVolume();
    const qint64 indexing = timer.restart();
    QString path = arguments[2];
    QFile::remove(path);
    Makebak = false;
    if (!writeCatalog(catalogue, nullptr, path))
        return 1;
    const qint64 saving = timer.elapsed();
    const qint64 find = timeCommand(QStringLiteral("find"), {root, QStringLiteral("-printf"), QStringLiteral("%s %T@\\n")});
    out << "indexed " << catalogue.realFileCount << " files in " << catalogue.subdirCount - 1 << " directories in " << indexing
        << " ms (" << logged << " log lines); saved in " << saving << " ms\n"
        << "find -printf '%s %T@': " << find << " ms; ratio (indexing / find): "
        << (find > 0 ? double(indexing) / find : 0.0) << '\n';
    return 0;
}
