// Lists archives as indexing does with extraction on, and times `7z l` and
// `bsdtar -tf` over the same archives in the same run. Each archive is
// described alone, through the dispatcher, into a fresh catalogue; the runs
// alternate between the three listers and the medians are compared. The
// readers built on libraries run in the describing worker, as when indexing.
//
//   bench_archives [--runs N] <archive>...

#include "catalog/store/programCatalogue.h"
#include "catalog/options/optionValues.h"
#include "catalog/threads/stopToken.h"
#include "loadedCatalogue.h"
#include "readers/describer/libraryDescriber.h"
#include "readers/extractionDispatcher.h"
#include "readers/fileLocation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <fcntl.h>

#include <algorithm>

namespace {

struct OwnListing
{
    qint64 milliseconds = -1;
    quint32 members = 0;
};

// The archive recorded as the only file of a new volume, then described as the walk describes it.
OwnListing listAsIndexing(const QString &path, LibraryDescriber &describer)
{
    OwnListing listing;
    const QFileInfo info(path);
    QElapsedTimer timer;
    timer.start();
    ExtractionContext context(catalogue);
    StopToken stop;
    context.stopToken = &stop;
    context.describer = &describer;
    context.mode = ExtractionMode::All;
    if (!initDatabase(catalogue, nullptr, Maxfiles_initial, Maxsubs_initial, Maxdisks_initial)
        || !context.appender.beginVolume(VolumeRecord{0, 0, info.dir().dirName(), 0, 0, QDate::currentDate(), 0}))
        return listing;
    FileRecord record;
    record.size = quint64(info.size());
    record.flags = FileRecord::longName;
    const std::optional<quint32> number = context.appender.appendFile(record, info.fileName());
    if (!number)
        return listing;
    extractFileInfo(context, FileLocation{AT_FDCWD, QFile::encodeName(info.absoluteFilePath()),
                                          info.absolutePath() + QLatin1Char('/')},
                    *number);
    context.appender.endVolume();
    listing.milliseconds = timer.elapsed();
    listing.members = catalogue.fileRecordCount - 1 - *number;
    return listing;
}

qint64 median(QVector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? -1 : times[times.size() / 2];
}

double ratio(qint64 ours, qint64 theirs)
{
    return ours >= 0 && theirs > 0 ? double(ours) / double(theirs) : 0.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("archive"), QStringLiteral("The archives to list."));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per lister (default 5)."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    parser.addOption(runsOption);
    parser.process(application);
    const QStringList archives = parser.positionalArguments();
    const int runs = std::max(1, parser.value(runsOption).toInt());
    QTextStream out(stdout);
    if (archives.isEmpty()) {
        out << "usage: bench_archives [--runs N] <archive>...\n";
        return 2;
    }
    setCoreOptionDefaults();
    // As in an indexing run, one describing worker for every archive.
    LibraryDescriber describer(QStringLiteral(KESTRAVA_DESCRIBER));
    for (const QString &archive : archives) {
        QVector<qint64> ours, sevenZip, bsdtar;
        quint32 members = 0;
        quint64 bsdtarLines = 0;
        for (int run = 0; run < runs; ++run) {
            const OwnListing listing = listAsIndexing(archive, describer);
            ours << listing.milliseconds;
            members = listing.members;
            sevenZip << timeCommand(QStringLiteral("7z"), {QStringLiteral("l"), archive});
            bsdtarLines = 0;
            bsdtar << timeCommand(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), archive}, {}, nullptr, &bsdtarLines);
        }
        const qint64 own = median(ours), sevenZipTime = median(sevenZip), bsdtarTime = median(bsdtar);
        out << archive << ": " << members << " members listed in " << own << " ms; 7z l " << sevenZipTime
            << " ms; bsdtar -tf " << bsdtarTime << " ms (" << bsdtarLines << " names); medians of " << runs
            << " runs (-1: failed or not installed); ratios ours / 7z l " << ratio(own, sevenZipTime)
            << ", ours / bsdtar " << ratio(own, bsdtarTime) << '\n';
    }
    return 0;
}
