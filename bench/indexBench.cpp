// Indexes a directory into a new catalogue (no information extraction),
// saves it, and times find and, where installed, updatedb.plocate over the
// same tree in the same run.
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
#include <QStandardPaths>
#include <QTemporaryDir>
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
    const QString updatedb = QStandardPaths::findExecutable(QStringLiteral("updatedb.plocate"));
    if (updatedb.isEmpty()) {
        out << "updatedb.plocate: not installed (it comes with the plocate package)\n";
        return 0;
    }
    // A fresh private database each time: given an old one, updatedb skips the
    // directories that did not change. No pruning: the system's list holds /tmp.
    QTemporaryDir scratch;
    const QString database = scratch.filePath(QStringLiteral("bench.db"));
    const QString none;
    const qint64 locate = timeCommand(updatedb, {QStringLiteral("-U"), root, QStringLiteral("-o"), database,
                                                 QStringLiteral("--require-visibility"), QStringLiteral("no"),
                                                 QStringLiteral("--prune-bind-mounts"), QStringLiteral("no"),
                                                 QStringLiteral("--prunepaths"), none, QStringLiteral("--prunenames"),
                                                 none, QStringLiteral("--prunefs"), none});
    QByteArray entries;
    timeCommand(QStringLiteral("plocate"), {QStringLiteral("-d"), database, QStringLiteral("-c"), root}, {}, &entries);
    out << "updatedb.plocate (names only, no stat): " << locate << " ms, " << entries.trimmed()
        << " entries; ratio (indexing / updatedb): " << (locate > 0 ? double(indexing) / locate : 0.0) << '\n';
    return 0;
}
