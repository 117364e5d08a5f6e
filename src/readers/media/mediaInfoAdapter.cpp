/*
 * Maps MediaInfoFile's calls onto one MediaInfoLib object. The constructor asks for header-only
 * parsing and then opens the path. text() and number() query stream 0 of the chosen kind, and
 * close() ends the session. A file that failed to open, or was closed, answers empty or 0 without
 * the library being asked.
 */
#include "readers/media/mediaInfoAdapter.h"

#include <MediaInfo/MediaInfo.h>
#include <ZenLib/Ztring.h>

#include <QString>

namespace {

MediaInfoLib::stream_t streamKind(MediaInfoFile::Stream stream)
{
    switch (stream) {
    case MediaInfoFile::Stream::video:
        return MediaInfoLib::Stream_Video;
    case MediaInfoFile::Stream::audio:
        return MediaInfoLib::Stream_Audio;
    case MediaInfoFile::Stream::general:
        break;
    }
    // General falls through to here, as does any value outside the enum.
    return MediaInfoLib::Stream_General;
}

MediaInfoLib::String parameterName(const char *parameter)
{
    // Parameter names are Latin-1 and are widened to the library's wide string.
    return QString::fromLatin1(parameter).toStdWString();
}

} // namespace

MediaInfoFile::MediaInfoFile(const QString &path) : info(std::make_unique<MediaInfoLib::MediaInfo>())
{
    // Headers only: the library's default also samples the streams, which
    // takes twice as long for MP4 and Matroska and gives the same sizes and times.
    info->Option(L"ParseSpeed", L"0");
    opened = info->Open(path.toStdWString()) != 0;
}

MediaInfoFile::~MediaInfoFile() = default;

QString MediaInfoFile::text(Stream stream, const char *parameter) const
{
    if (!opened)
        return QString();
    return QString::fromStdWString(info->Get(streamKind(stream), 0, parameterName(parameter)));
}

qint64 MediaInfoFile::number(Stream stream, const char *parameter) const
{
    if (!opened)
        return 0;
    return ZenLib::Ztring(info->Get(streamKind(stream), 0, parameterName(parameter)))
        .To_int64s(10, ZenLib::Ztring_Rounded);
}

void MediaInfoFile::close()
{
    info->Close();
    opened = false;
}
