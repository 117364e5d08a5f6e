/*
 * Finds every file under the root whose name ends in .7z or .7Z, hidden ones included. It times
 * `7z l` and `bsdtar -tf` on each archive and sums the milliseconds for each tool, plus bsdtar's
 * output lines.
 */
#include "sevenZipTiming.h"

#include "loadedCatalogue.h"

#include <QDirIterator>

SevenZipTiming timeSevenZipListers(const QString &root)
{
    SevenZipTiming timing;
    QDirIterator archives(root, {QStringLiteral("*.7z"), QStringLiteral("*.7Z")}, QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
    while (archives.hasNext()) {
        const QString archive = archives.next();
        ++timing.archives;
        const qint64 sevenZip = timeCommand(QStringLiteral("7z"), {QStringLiteral("l"), archive});
        // A negative time from a failed run sets the tool's total to -1 for the rest of the walk,
        // so later sums cannot hide it.
        timing.sevenZipMilliseconds = sevenZip < 0 || timing.sevenZipMilliseconds < 0
                                          ? -1 : timing.sevenZipMilliseconds + sevenZip;
        quint64 lines = 0;
        const qint64 bsdtar = timeCommand(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), archive}, {}, nullptr, &lines);
        timing.bsdtarMilliseconds = bsdtar < 0 || timing.bsdtarMilliseconds < 0
                                        ? -1 : timing.bsdtarMilliseconds + bsdtar;
        timing.bsdtarLines += lines;
    }
    return timing;
}
