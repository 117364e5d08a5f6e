#pragma once

#include <QString>
#include <QStringList>

// ImageMagick's identify over the image files below a directory (one run per
// folder naming its images, as a user describing them would), with -ping
// (headers only) and without, and ffprobe over the sound and video files (one
// run per file: it takes one input), all in the given environment.
struct MediaTiming
{
    int images = 0;
    int imageFolders = 0;
    qint64 identifyPingMilliseconds = 0; // -1 when a run failed or identify is missing
    qint64 identifyMilliseconds = 0;
    quint64 identifyLines = 0;
    int media = 0;
    qint64 ffprobeMilliseconds = 0; // -1 when a run failed or ffprobe is missing
    quint64 ffprobeLines = 0;
};

MediaTiming timeMediaPeers(const QString &root, const QStringList &environment);
