#pragma once

#include <QtGlobal>

#include <memory>

class QString;

namespace MediaInfoLib {
class MediaInfo;
}

// One media file as MediaInfoLib describes it: opened by path, asked for
// parameters by name, closed when the object goes. The library's headers
// stay in the .cpp, so nothing else needs its Unicode build settings.
class MediaInfoFile
{
public:
    enum class Stream { general, video, audio };

    explicit MediaInfoFile(const QString &path);
    ~MediaInfoFile();
    MediaInfoFile(const MediaInfoFile &) = delete;
    MediaInfoFile &operator=(const MediaInfoFile &) = delete;

    bool isOpen() const { return opened; }
    // The first stream of its kind; empty when the file has none or the
    // library does not know the value.
    QString text(Stream stream, const char *parameter) const;
    // The same as a rounded decimal number, 0 when absent.
    qint64 number(Stream stream, const char *parameter) const;
    void close();

private:
    std::unique_ptr<MediaInfoLib::MediaInfo> info;
    bool opened = false;
};
