/*
 * Walks the root and every folder below it, hidden ones included, and times two peer tools over
 * the files it finds there. Images are matched by a lowercased extension and described by identify
 * in two runs per folder, with -ping and without, each naming all of that folder's images at once.
 * Sound and video files get one ffprobe run each. Every run's time is added into MediaTiming
 * through addTime, and the line counts of the full identify and ffprobe outputs are summed beside
 * them.
 */
#include "mediaTiming.h"

#include "loadedCatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

const QStringList imageExtensions = QStringLiteral("bmp gif jpg jpeg pcx png tga tif tiff").split(QLatin1Char(' '));
const QStringList mediaExtensions =
    QStringLiteral("au voc wav mp3 flac m4a mod avi fli flc flv mpg mpeg mkv mp4 ogm ogg mov swf wmv").split(QLatin1Char(' '));

// Adds a run's time to a total; a failed run makes the total -1 for good.
void addTime(qint64 &total, qint64 elapsed)
{
    // Once a total is -1 it stays there: 120 plus a failed run gives -1, and a later 50 ms run
    // still gives -1.
    total = total < 0 || elapsed < 0 ? -1 : total + elapsed;
}

} // namespace

MediaTiming timeMediaPeers(const QString &root, const QStringList &environment)
{
    // The root goes first because the iterator yields only the folders below it.
    QStringList folders{QDir(root).absolutePath()};
    QDirIterator below(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (below.hasNext())
        folders << below.next();
    MediaTiming timing;
    for (const QString &folder : std::as_const(folders)) {
        QStringList images;
        // Files come sorted by name, so identify is handed each folder's images in name order.
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo &file : files) {
            const QString extension = file.suffix().toLower();
            if (imageExtensions.contains(extension)) {
                images << file.filePath() + QStringLiteral("[0]"); // the first frame, as the readers describe
            } else if (mediaExtensions.contains(extension)) {
                ++timing.media;
                quint64 lines = 0;
                addTime(timing.ffprobeMilliseconds,
                        timeCommand(QStringLiteral("ffprobe"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                     QStringLiteral("format=duration,bit_rate:stream=codec_type,width,height,sample_rate,channels"),
                                     QStringLiteral("-of"), QStringLiteral("csv=p=0"), file.filePath()},
                                    environment, nullptr, &lines));
                timing.ffprobeLines += lines;
            }
        }
        // A folder with no images starts no identify run and is not counted in imageFolders.
        if (images.isEmpty())
            continue;
        timing.images += images.size();
        ++timing.imageFolders;
        const QStringList format{QStringLiteral("-format"), QStringLiteral("%w %h %z\\n")};
        addTime(timing.identifyPingMilliseconds,
                timeCommand(QStringLiteral("identify"), QStringList{QStringLiteral("-ping")} + format + images, environment));
        // Only the full identify run's lines are counted; the -ping run above is given no line
        // counter.
        quint64 lines = 0;
        addTime(timing.identifyMilliseconds, timeCommand(QStringLiteral("identify"), format + images, environment, nullptr, &lines));
        timing.identifyLines += lines;
    }
    return timing;
}
