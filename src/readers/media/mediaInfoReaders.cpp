// Sound and movie formats that MediaInfoLib describes for us: FLAC and M4A
// sounds, and FLV, MPG, MKV, MP4, OGM, MOV, SWF and WMV movies.

#include "readers/readerKit.h"

#include "readers/media/mediaInfoAdapter.h"
#include "readers/media/mediaTexts.h"

#include <QFile>

#include <optional>

#include <sys/stat.h>

namespace {

// The library opens files by path, while the walk reaches a file through its
// directory's descriptor. The path of a descriptor opened the same way names
// the file whatever its name's length and encoding.
QString descriptorPath(const QFile &opened)
{
    return QStringLiteral("/proc/self/fd/%1").arg(opened.handle());
}

// The library tries the parser of the name's extension first, then all of
// them: under its own name a FLAC file is described some twenty times faster.
// That name is used only when it leads to the very file opened.
QString namedPath(const QFile &opened, const ReaderFile &file)
{
    const QString named = file.directory + file.name;
    struct stat byName;
    struct stat byDescriptor;
    if (stat(QFile::encodeName(named).constData(), &byName) == 0 && fstat(opened.handle(), &byDescriptor) == 0
        && byName.st_dev == byDescriptor.st_dev && byName.st_ino == byDescriptor.st_ino)
        return named;
    return QString();
}

QByteArray pictureSide(qint64 pixels)
{
    return pixels < 1 ? QByteArrayLiteral("?") : QByteArray::number(pixels);
}

// A library that cannot open the file has nothing to say: no log line.
template <typename Describe>
ExtractResult describeWithMediaInfo(ExtractionContext &context, const ReaderFile &file, Describe describe)
{
    const std::unique_ptr<QIODevice> device = file.reopen ? file.reopen() : nullptr;
    const auto *opened = qobject_cast<const QFile *>(device.get());
    if (!opened || opened->handle() < 0)
        return ExtractResult::CannotOpen;
    const QString named = namedPath(*opened, file);
    // A name the library spells differently from us fails to open: then the descriptor.
    std::optional<MediaInfoFile> media;
    if (!named.isEmpty())
        media.emplace(named);
    if (!media || !media->isOpen())
        media.emplace(descriptorPath(*opened));
    if (!media->isOpen())
        return ExtractResult::CannotOpen;
    const QByteArray text = describe(*media);
    media->close();
    setRecordExtraInfo(context.catalogue.texts, text, context.catalogue.fileRecords[file.record]);
    return ExtractResult::Done;
}

} // namespace

ExtractResult mediaInfoVideoAdd(ExtractionContext &context, const ReaderFile &file)
{
    return describeWithMediaInfo(context, file, [](const MediaInfoFile &media) {
        const qint64 milliseconds = std::max<qint64>(media.number(MediaInfoFile::Stream::general, "Duration"), 0);
        return videoText(pictureSide(media.number(MediaInfoFile::Stream::video, "Width")),
                         pictureSide(media.number(MediaInfoFile::Stream::video, "Height")),
                         quint64(milliseconds / 1000 + (milliseconds % 1000 >= 500 ? 1 : 0)));
    });
}

ExtractResult mediaInfoSoundAdd(ExtractionContext &context, const ReaderFile &file)
{
    return describeWithMediaInfo(context, file, [](const MediaInfoFile &media) {
        return compressedSoundText(media.number(MediaInfoFile::Stream::audio, "BitRate") / 1000,
                                   media.number(MediaInfoFile::Stream::general, "Duration") / 1000,
                                   media.text(MediaInfoFile::Stream::audio, "BitRate_Mode") == QLatin1String("VBR"));
    });
}
