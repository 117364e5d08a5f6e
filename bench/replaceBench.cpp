// Indexes a tree as a volume, gives every tenth file a comment, a category
// and extra information, then indexes the tree again under the same label
// with the comments copied, as the indexing window's "Replace and copy
// comments" does, and times the walk, the copying and the old volume's
// removal apart, in wall-clock time and in the processor time of all threads
// (on a busy machine the latter compares the work). Each run replaces the
// volume the run before left. A missing
// or empty directory is first filled with --files empty files in folders of
// a thousand.
//
//   bench_replace <directory> [--files N] [--runs R] [--across] [--ignore-extension] [--natural]

#include "catalog/collation/collators.h"
#include "catalog/commentCopy/commentCopy.h"
#include "catalog/edits/volumeRemoval.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "indexing/directoryWalk.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <ctime>

namespace {

const char *const extensions[] = {"txt", "jpg", "zip", "doc", "png", "mp3", "c", "h"};

// Processor milliseconds of all the process's threads.
double processorMs()
{
    return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

bool fillTree(const QString &root, quint32 files)
{
    for (quint32 i = 0; i < files; ++i) {
        const QString folder = root + QStringLiteral("/dir%1").arg(i / 1000, 4, 10, QLatin1Char('0'));
        if (i % 1000 == 0 && !QDir().mkpath(folder))
            return false;
        QFile file(folder + QStringLiteral("/File_%1.%2").arg(i).arg(QLatin1String(extensions[i % 8])));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// The new volume's first record.
quint32 indexTree(const QString &root, const QString &label)
{
    const quint32 first = catalogue.fileRecordCount;
    CatalogueAppender appender(catalogue, nullptr);
    if (!appender.reserveVolume() || !appender.beginVolume(VolumeRecord{0, 0, label, 0, 0, QDate::currentDate(), 0}))
        qFatal("the catalogue could not grow");
    StopToken stop;
    DirectoryWalk walk(catalogue, nullptr, stop, root.size() - 1);
    walk.walk(root, true);
    appender.endVolume();
    return first;
}

quint32 giveTexts(quint32 first)
{
    quint32 given = 0;
    quint32 files = 0;
    for (quint32 i = first; i < catalogue.fileRecordCount; ++i) {
        FileRecord &record = catalogue.fileRecords[i];
        if (record.isPlaceholder() || files++ % 10 != 0)
            continue;
        catalogue.texts.setText(record, RecordText::comment, QStringLiteral("comment %1").arg(i));
        catalogue.texts.setText(record, RecordText::category, QStringLiteral("category %1").arg(i % 7));
        catalogue.texts.setText(record, RecordText::extraInfo, QStringLiteral("extra %1").arg(i));
        record.flags |= FileRecord::hasComment | FileRecord::hasCategory | FileRecord::hasExtraInfo;
        ++given;
    }
    return given;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("directory"), QStringLiteral("The tree to index, filled when empty."));
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Files of a new tree."),
                                         QStringLiteral("N"), QStringLiteral("1000000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Re-indexings."), QStringLiteral("R"),
                                        QStringLiteral("3"));
    const QCommandLineOption acrossOption(QStringLiteral("across"), QStringLiteral("Copy_across_subdirs on."));
    const QCommandLineOption extensionOption(QStringLiteral("ignore-extension"), QStringLiteral("Ignore_arc_ext on."));
    const QCommandLineOption naturalOption(QStringLiteral("natural"), QStringLiteral("NaturalSort on."));
    parser.addOptions({filesOption, runsOption, acrossOption, extensionOption, naturalOption});
    parser.process(application);
    QTextStream out(stdout);
    if (parser.positionalArguments().size() != 1) {
        out << "usage: bench_replace <directory> [--files N] [--runs R] [--across] [--ignore-extension] [--natural]\n";
        return 2;
    }
    const QString root = QDir(parser.positionalArguments().first()).absolutePath() + QLatin1Char('/');
    setCoreOptionDefaults();
    Copy_across_subdirs = parser.isSet(acrossOption);
    Ignore_arc_ext = parser.isSet(extensionOption);
    NaturalSort = parser.isSet(naturalOption);
    setUpCollators();

    QElapsedTimer timer;
    if (!QDir(root).exists() || QDir(root).isEmpty()) {
        timer.start();
        if (!QDir().mkpath(root) || !fillTree(root, parser.value(filesOption).toUInt()))
            return 1;
        out << "filled " << root << " in " << timer.elapsed() << " ms\n";
    }
    if (!initDatabase(catalogue, nullptr, Maxfiles_initial, Maxsubs_initial, Maxdisks_initial))
        return 1;
    const QString label = QStringLiteral("Bench");
    timer.start();
    const quint32 first = indexTree(root, label);
    out << "indexed " << catalogue.realFileCount << " files in " << catalogue.subdirCount - 1 << " directories in "
        << timer.elapsed() << " ms; " << giveTexts(first) << " records carry texts\n";
    out.flush();
    for (int run = 1; run <= parser.value(runsOption).toInt(); ++run) {
        timer.start();
        double processor = processorMs();
        const quint32 newFirst = indexTree(root, label);
        const qint64 walk = timer.restart();
        const double walkProcessor = processorMs() - processor;
        processor = processorMs();
        const std::optional<quint32> copied = copyComments(catalogue, 0, newFirst);
        const qint64 copy = timer.restart();
        const double copyProcessor = processorMs() - processor;
        removeVolumeAt(catalogue, 0);
        const qint64 removal = timer.elapsed();
        out << "run " << run << ": walk " << walk << " ms (processor " << qint64(walkProcessor) << " ms); copy " << copy
            << " ms (processor " << qint64(copyProcessor) << " ms): " << 100.0 * double(copy) / double(walk)
            << "% of the walk (processor " << 100.0 * copyProcessor / walkProcessor << "%); "
            << (copied ? qint64(*copied) : -1) << " records took texts; removal " << removal << " ms\n";
        out.flush();
    }
    return 0;
}
