// Indexes a directory into a new catalogue, saves it, and times find and,
// where installed, updatedb.plocate over the same tree in the same run.
// --extract runs the readers during the walk as the indexing window's
// extraction modes do (default none); --zipinfo also times `zipinfo -1` over
// every ZIP archive of the tree and compares the members listed; --media
// times identify over the tree's images and ffprobe over its sounds and videos;
// --filters walks with the index-time filters of a settings file and prints
// their counts.
//
//   bench_index <directory> <output.dir> [--extract none|configured|all] [--zipinfo] [--media]
//               [--filters Kestrava.conf]

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/store/catalogStore.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "catalog/options/optionValues.h"
#include "indexing/diskIndexer.h"
#include "loadedCatalogue.h"
#include "platform/volumeServices.h"
#include "readers/describer/libraryDescriber.h"
#include "readers/readerContract.h"
#include "zipinfoTiming.h"
#include "filterSettingsFile.h"
#include "mediaTiming.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <clocale>

namespace {

// The tree to index stands for a mounted volume of its own, named after its folder.
class TreeAsVolume : public VolumeServices
{
public:
    explicit TreeAsVolume(const QString &root)
    {
        tree.rootPath = QDir::cleanPath(root);
        tree.label = QDir(root).dirName();
        setVolumeServices(this);
    }
    ~TreeAsVolume() override { setVolumeServices(nullptr); }

    QList<VolumeInfo> indexableVolumes() const override { return {tree}; }
    std::optional<VolumeInfo> volumeOf(const QString &) const override { return tree; }
    bool isMountPoint(const QString &directory) const override { return QDir::cleanPath(directory) == tree.rootPath; }

private:
    VolumeInfo tree;
};

const QStringList extractionModes{QStringLiteral("none"), QStringLiteral("configured"), QStringLiteral("all")};

quint32 memberRecordCount()
{
    quint32 members = 0;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
        members += catalogue.fileRecords[i].isArchiveMember() ? 1 : 0;
    return members;
}

void printZipinfoComparison(QTextStream &out, const QString &root, qint64 indexing, quint32 members,
                            const QString &mode)
{
    const ZipinfoTiming zipinfo = timeZipinfo(root);
    if (zipinfo.milliseconds < 0) {
        out << "zipinfo -1: failed (it comes with the unzip package)\n";
        return;
    }
    out << "zipinfo -1 over " << zipinfo.archives << " archives in " << zipinfo.folders << " folders (LC_CTYPE "
        << setlocale(LC_CTYPE, nullptr) << "): " << zipinfo.milliseconds << " ms, " << zipinfo.memberLines
        << " member lines; indexed " << members << " member records with --extract " << mode
        << "; ratio (indexing / zipinfo): "
        << (zipinfo.milliseconds > 0 ? double(indexing) / zipinfo.milliseconds : 0.0) << '\n';
}

quint32 describedFileCount()
{
    quint32 described = 0;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
        described += catalogue.fileRecords[i].flags & FileRecord::hasExtraInfo ? 1 : 0;
    return described;
}

void printMediaComparison(QTextStream &out, const QString &root, qint64 indexing)
{
    // The peers run in the locale the indexing ran in.
    const QString locale = QString::fromLatin1(setlocale(LC_CTYPE, nullptr));
    const MediaTiming timing = timeMediaPeers(root, {QStringLiteral("LC_ALL=") + locale});
    out << describedFileCount() << " files described in " << indexing << " ms (LC_ALL " << locale << " for the peers)\n"
        << "identify -ping over " << timing.images << " images in " << timing.imageFolders << " folders: "
        << timing.identifyPingMilliseconds << " ms; identify (decoding): " << timing.identifyMilliseconds << " ms, "
        << timing.identifyLines << " lines\n"
        << "ffprobe over " << timing.media << " sounds and videos, one run each: " << timing.ffprobeMilliseconds
        << " ms, " << timing.ffprobeLines << " lines (-1 ms: not installed or failed)\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("directory"), QStringLiteral("The tree to index."));
    parser.addPositionalArgument(QStringLiteral("output.dir"), QStringLiteral("The catalogue to write."));
    const QCommandLineOption extract(QStringLiteral("extract"), QStringLiteral("Extraction: none, configured or all."),
                                     QStringLiteral("mode"), extractionModes[0]);
    const QCommandLineOption zipinfoOption(QStringLiteral("zipinfo"),
                                           QStringLiteral("Also time zipinfo -1 over the tree's ZIP archives."));
    parser.addOptions({extract, zipinfoOption});
    const QCommandLineOption mediaOption(QStringLiteral("media"),
                                         QStringLiteral("Also time identify and ffprobe over the tree's images, sounds and videos."));
    parser.addOption(mediaOption);
    const QCommandLineOption filtersOption(QStringLiteral("filters"),
                                           QStringLiteral("Index-time filters from a settings file."), QStringLiteral("file"));
    parser.addOption(filtersOption);
    parser.process(application);
    const QStringList arguments = parser.positionalArguments();
    const int mode = extractionModes.indexOf(parser.value(extract));
    QTextStream out(stdout);
    if (arguments.size() != 2 || mode < 0) {
        out << "usage: bench_index <directory> <output.dir> [--extract none|configured|all] [--zipinfo] [--media] "
               "[--filters Kestrava.conf]\n";
        return 2;
    }
    QString root = QDir(arguments[0]).absolutePath();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    setCoreOptionDefaults();
    // A fresh install's settings, but every file of the tree is indexed.
    IndexRequest request;
    request.root = QDir::cleanPath(root);
    request.extraction = ExtractionMode(mode);
    request.walk.indexHidden = true;
    if (parser.isSet(filtersOption) && !readFilterSettingsFile(parser.value(filtersOption), request)) {
        out << "cannot read the filter settings " << parser.value(filtersOption) << '\n';
        return 2;
    }

    const TreeAsVolume volume(root);
    QElapsedTimer timer;
    timer.start();
    if (!initDatabase(catalogue, nullptr, Maxfiles_initial, Maxsubs_initial, Maxdisks_initial))
        return 1;
    quint32 logged = 0;
    StopToken stop;
    LibraryDescriber describer(QStringLiteral(KESTRAVA_DESCRIBER));
    // No window: questions go to the silent host.
    DiskIndexer indexer(nullptr, stop, &describer);
    indexer.log = [&logged](const QString &) { ++logged; };
    const IndexOutcome outcome = indexer.index(catalogue, request);
    if (!outcome.volumeAdded)
        return 1;
    const qint64 indexing = timer.restart();
    QString path = arguments[1];
    QFile::remove(path);
    Makebak = false;
    if (!writeCatalog(catalogue, nullptr, path))
        return 1;
    const qint64 saving = timer.elapsed();
    const qint64 find = timeCommand(QStringLiteral("find"), {root, QStringLiteral("-printf"), QStringLiteral("%s %T@\\n")});
    const quint32 members = memberRecordCount();
    out << "indexed " << catalogue.realFileCount - members << " files in " << catalogue.subdirCount - 1 << " directories in " << indexing
        << " ms (" << logged << " log lines); extraction " << parser.value(extract) << ": " << members
        << " member records added; saved in " << saving << " ms\n"
        << "find -printf '%s %T@': " << find << " ms; ratio (indexing / find): "
        << (find > 0 ? double(indexing) / find : 0.0) << '\n';
    if (parser.isSet(filtersOption))
        printFilterCounts(out, request.filtering, outcome.counts);
    if (parser.isSet(zipinfoOption))
        printZipinfoComparison(out, root, indexing, members, parser.value(extract));
    if (parser.isSet(mediaOption))
        printMediaComparison(out, root, indexing);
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
    // updatedb writes its database as it goes: our side counts the save too.
    out << "updatedb.plocate (names only, no stat, database written): " << locate << " ms, " << entries.trimmed()
        << " entries; ratio (indexing and saving / updatedb): "
        << (locate > 0 ? double(indexing + saving) / locate : 0.0) << '\n';
    return 0;
}
