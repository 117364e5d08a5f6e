// Sound and movie formats that MediaInfoLib describes for us: FLAC and M4A
// sounds, and FLV, MPG, MKV, MP4, OGM, MOV, SWF and WMV movies.

#include "readers/media/mediaInfoDescriptions.h"

#include "readers/media/mediaInfoAdapter.h"
#include "readers/media/mediaTexts.h"

#include <optional>

namespace {

QByteArray pictureSide(qint64 pixels)
{
    return pixels < 1 ? QByteArrayLiteral("?") : QByteArray::number(pixels);
}

// The library tries the parser of the name's extension first, then all of
// them: under its own name a FLAC file is described some twenty times faster.
// A name the library spells differently from us fails to open: then the
// descriptor, whatever its name's length and encoding. A library that cannot
// open the file has nothing to say.
template <typename Describe>
LibraryEnd describeWithMediaInfo(const LibraryFile &file, LibraryAnswers &answers, Describe describe)
{
    std::optional<MediaInfoFile> media;
    if (!file.namedPath.isEmpty())
        media.emplace(file.namedPath);
    if ((!media || !media->isOpen()) && file.descriptor >= 0)
        media.emplace(QStringLiteral("/proc/self/fd/%1").arg(file.descriptor));
    if (!media || !media->isOpen())
        return LibraryEnd::cannotOpen;
    answers.description(describe(*media));
    return LibraryEnd::done;
}

} // namespace

LibraryEnd describeVideoWithMediaInfo(const LibraryFile &file, LibraryAnswers &answers)
{
    return describeWithMediaInfo(file, answers, [](const MediaInfoFile &media) {
        const qint64 milliseconds = std::max<qint64>(media.number(MediaInfoFile::Stream::general, "Duration"), 0);
        return videoText(pictureSide(media.number(MediaInfoFile::Stream::video, "Width")),
                         pictureSide(media.number(MediaInfoFile::Stream::video, "Height")),
                         quint64(milliseconds / 1000 + (milliseconds % 1000 >= 500 ? 1 : 0)));
    });
}

LibraryEnd describeSoundWithMediaInfo(const LibraryFile &file, LibraryAnswers &answers)
{
    return describeWithMediaInfo(file, answers, [](const MediaInfoFile &media) {
        return compressedSoundText(media.number(MediaInfoFile::Stream::audio, "BitRate") / 1000,
                                   media.number(MediaInfoFile::Stream::general, "Duration") / 1000,
                                   media.text(MediaInfoFile::Stream::audio, "BitRate_Mode") == QLatin1String("VBR"));
    });
}
