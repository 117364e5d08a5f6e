#pragma once

#include "catalog/store/defaultInitAllocator.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <future>

#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// Buffered byte reader over a device. Once the data ends or a read fails the
// stream stays failed and every further read yields nothing.
class InputStream
{
public:
    explicit InputStream(QIODevice *device, int bufferSize = 32768);
    InputStream(const InputStream &) = delete;
    InputStream &operator=(const InputStream &) = delete;
    ~InputStream() { stopReadingAhead(); }

    // The next byte, or -1 at the end of the data or after a read error.
    int getByte()
    {
        if (next == filled && !refill())
            return -1;
        return uchar(buffer[next++]);
    }

    // The next byte left in place, or -1 as getByte() gives it.
    int peekByte()
    {
        if (next == filled && !refill())
            return -1;
        return uchar(buffer[next]);
    }

    // Reads exactly count bytes; false on failure.
    [[nodiscard]] bool readBytes(char *out, qint64 count)
    {
        if (filled - next < count)
            return readBytesAcross(out, count);
        std::memcpy(out, buffer.data() + next, size_t(count));
        next += count;
        return true;
    }

    // Reads up to and including the next line feed and returns the bytes
    // before it; false on failure (also when the data ends before a line feed).
    // No text is anywhere near maxLineLength: a longer line means damaged data.
    [[nodiscard]] bool readLine(QByteArray &line);
    static constexpr qint64 maxLineLength = qint64(1) << 24;
    // The same without a copy where the line lies in the buffer; the view
    // lasts until the next read.
    [[nodiscard]] bool readLineView(std::string_view &line);

    bool failed() const { return streamFailed; }

    // Moves to `position` of the device, dropping what was buffered; a stream
    // that failed reads again once a seek succeeds.
    [[nodiscard]] bool seek(qint64 position);
    // The position of the next byte to be read.
    qint64 position() const;
    // The device's size, asked once per device.
    qint64 size() const;
    // Reads from `source` from its current position on, as after a seek: a
    // spanned archive goes on in the next volume's file.
    void replaceDevice(QIODevice *source);

    // For parsing in place: the bytes read and not yet taken (reading more
    // when none are left), and taking `count` of them.
    std::string_view buffered()
    {
        if (next == filled && !refill())
            return {};
        return {buffer.data() + next, size_t(filled - next)};
    }
    void skip(qint64 count) { next += count; }

    // From here on buffers of `bufferSize` are read, the next one on another
    // thread while this one is parsed: a long read of a cached file then
    // copies beside the work instead of before it. Ends the views of the
    // bytes buffered so far. Until stopReadingAhead() nothing else may use
    // the device. Does nothing once the device's bytes up to its size are read.
    void readAhead(qint64 bufferSize);
    // Waits for the read under way and puts the device back where the buffered bytes end.
    void stopReadingAhead();

private:
    bool refill();
    bool readBytesAcross(char *out, qint64 count);
    qint64 takeReadAhead();
    void startReadAhead();

    QIODevice *device;
    // Not zeroed: only the bytes read are looked at.
    using Bytes = std::vector<char, DefaultInitAllocator<char>>;
    Bytes buffer;
    Bytes spare; // filled on another thread while reading ahead
    qint64 aheadEnd = 0; // the device's position after the buffer, while reading ahead
    std::string spill; // a line that runs over the end of the buffer
    mutable qint64 knownSize = -1;
    qint64 next = 0;
    qint64 filled = 0;
    bool streamFailed = false;
    std::future<qint64> aheadRead; // last: its thread uses the buffers
};

// Buffered byte writer over a device.
class OutputStream
{
public:
    explicit OutputStream(QIODevice *device, int bufferSize = 65536);

    // false on failure; once failed, the stream stays failed.
    [[nodiscard]] bool write(const char *data, qint64 count);
    [[nodiscard]] bool flush();
    bool failed() const { return streamFailed; }

private:
    QIODevice *device;
    std::vector<char> buffer;
    qint64 used = 0;
    bool streamFailed = false;
};
