/*
 * Buffered reading and writing over a QIODevice. InputStream keeps one buffer whose unread part is
 * next..filled; refill reads the device directly or, once readAhead has started, takes the spare
 * buffer that an async task filled and starts the next read. While reading ahead, the device
 * belongs to that task, so aheadEnd stands in for its position, and seek, replaceDevice and the
 * destructor call stopReadingAhead before touching it. OutputStream gathers writes into a buffer
 * and passes them to writeAll when it is full or flushed.
 */
#include "catalog/catalogFile/byteStreams.h"

#include "catalog/threads/threadBudget.h"
#include "platform/checkedFileWrite.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

InputStream::InputStream(QIODevice *source, int bufferSize)
    : device(source)
    , buffer(size_t(bufferSize))
{
}

bool InputStream::refill()
{
    // Failure is sticky: no further device read is tried until a seek or replaceDevice clears it.
    if (streamFailed)
        return false;
    // Zero bytes (end of data) and a negative result (error) both fail the stream.
    const qint64 got = aheadRead.valid() ? takeReadAhead() : device->read(buffer.data(), qint64(buffer.size()));
    if (got <= 0) {
        streamFailed = true;
        return false;
    }
    next = 0;
    filled = got;
    return true;
}

void InputStream::readAhead(qint64 bufferSize)
{
    // A file read whole already has nothing to read ahead: no thread, no
    // buffers. Its size is asked here: from now on another thread uses the device.
    if (aheadRead.valid() || streamFailed || device->pos() >= size())
        return;
    // Both buffers at their size now, their fresh pages touched on every
    // thread rather than by the reads, one page after another.
    const qint64 unread = filled - next;
    // Large enough for the unread bytes. With 1000 bytes unread and a request of 1 MiB, the new
    // buffer is 1 MiB with those 1000 bytes at its start.
    Bytes larger(size_t(std::max(bufferSize, unread)));
    faultInOnEveryThread(larger.data(), larger.size());
    std::memcpy(larger.data(), buffer.data() + next, size_t(unread));
    buffer.swap(larger);
    next = 0;
    filled = unread;
    // The spare matches the buffer so that swapping the two keeps both at this size.
    spare.resize(buffer.size());
    faultInOnEveryThread(spare.data(), spare.size());
    // The background reads go on from the device's current position, so that is where the buffered
    // bytes end.
    aheadEnd = device->pos();
    startReadAhead();
}

void InputStream::startReadAhead()
{
    // Without a thread the next buffer is read when it is needed.
    try {
        // If no thread can be started, aheadRead stays invalid and refill falls back to direct
        // reads.
        aheadRead = std::async(std::launch::async, [this] { return device->read(spare.data(), qint64(spare.size())); });
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
}

qint64 InputStream::takeReadAhead()
{
    // get() waits for the other thread and leaves the future invalid. On success the freshly
    // filled spare becomes the buffer and the old buffer becomes the spare for the next read; on
    // end or error no read is started, so refill fails the stream.
    const qint64 got = aheadRead.get();
    if (got > 0) {
        buffer.swap(spare);
        // A buffer of 32768 bytes taken at aheadEnd 65536 moves it to 98304.
        aheadEnd += got;
        startReadAhead();
    }
    return got;
}

void InputStream::stopReadingAhead()
{
    if (!aheadRead.valid())
        return;
    // The bytes this read brought never reach the buffer, so the device is put back at aheadEnd,
    // just after the bytes that did. The invalid future leaves later refills reading directly.
    aheadRead.get();
    device->seek(aheadEnd);
}

bool InputStream::seek(qint64 position)
{
    stopReadingAhead();
    // Within the bytes buffered, as readers skipping short fields do: no read again.
    const qint64 bufferEnd = device->pos();
    // The buffer covers bufferEnd - filled up to bufferEnd. With the device at 40000 and 32768
    // bytes filled, it covers 7232 to 40000, so seeking to 10000 sets next to 2768.
    if (filled > 0 && position >= bufferEnd - filled && position <= bufferEnd) {
        next = position - (bufferEnd - filled);
        streamFailed = false;
        return true;
    }
    // Outside the buffer, everything buffered is dropped and the next read refills at the new
    // position.
    next = 0;
    filled = 0;
    if (!device->seek(position))
        return false;
    streamFailed = false;
    return true;
}

qint64 InputStream::position() const
{
    // The end of the buffered bytes minus those not yet taken; while reading ahead, the device's
    // own position is ahead of the buffer, so aheadEnd serves instead.
    return (aheadRead.valid() ? aheadEnd : device->pos()) - (filled - next);
}

qint64 InputStream::size() const
{
    // A file's size is a system call: listers ask for it at every header.
    if (knownSize < 0)
        knownSize = device->size();
    return knownSize;
}

void InputStream::replaceDevice(QIODevice *source)
{
    stopReadingAhead();
    device = source;
    // The new device's size is asked for again.
    knownSize = -1;
    next = 0;
    filled = 0;
    streamFailed = false;
}

bool InputStream::readBytesAcross(char *out, qint64 count)
{
    // Copies what is buffered and refills in between; on failure `out` may already hold some of
    // the bytes.
    while (count > 0) {
        if (next == filled && !refill())
            return false;
        const qint64 chunk = std::min(count, filled - next);
        std::memcpy(out, buffer.data() + next, size_t(chunk));
        next += chunk;
        out += chunk;
        count -= chunk;
    }
    return true;
}

bool InputStream::readLine(QByteArray &line)
{
    line.clear();
    std::string_view view;
    if (!readLineView(view))
        return false;
    // The view may point into the buffer or into spill, so the line is copied before the next
    // read.
    line = QByteArray(view.data(), int(view.size()));
    return true;
}

bool InputStream::readLineView(std::string_view &line)
{
    // The line lies whole in the buffer: the view points there with no copy, and the line feed is
    // skipped.
    if (next < filled) {
        const char *start = buffer.data() + next;
        if (const void *feed = std::memchr(start, '\n', size_t(filled - next))) {
            const qint64 length = static_cast<const char *>(feed) - start;
            line = std::string_view(start, size_t(length));
            next += length + 1;
            return true;
        }
    }
    // The line runs over the buffer's end, so its pieces gather in spill across refills. If the
    // data ends before a line feed, the partial line is dropped and false is returned.
    spill.clear();
    for (;;) {
        if (next == filled && !refill())
            return false;
        const char *start = buffer.data() + next;
        const qint64 available = filled - next;
        if (const void *feed = std::memchr(start, '\n', size_t(available))) {
            const qint64 length = static_cast<const char *>(feed) - start;
            spill.append(start, size_t(length));
            next += length + 1;
            line = spill;
            return true;
        }
        // A line longer than maxLineLength fails the stream for good, as damaged data.
        if (qint64(spill.size()) + available > maxLineLength) {
            streamFailed = true;
            return false;
        }
        spill.append(start, size_t(available));
        next = filled;
    }
}

OutputStream::OutputStream(QIODevice *target, int bufferSize)
    : device(target)
    , buffer(size_t(bufferSize))
{
}

bool OutputStream::write(const char *data, qint64 count)
{
    if (streamFailed)
        return false;
    // An empty text may have no bytes at all to point at.
    if (count == 0)
        return true;
    // With a 65536-byte buffer and 60000 used, 10000 bytes flush the buffer and are then copied
    // into it; 70000 bytes flush it and are written directly.
    if (used + count > qint64(buffer.size())) {
        if (!flush())
            return false;
        if (count > qint64(buffer.size())) {
            streamFailed = !writeAll(*device, data, count);
            return !streamFailed;
        }
    }
    std::memcpy(buffer.data() + used, data, size_t(count));
    used += count;
    return true;
}

bool OutputStream::flush()
{
    // used is reset even on failure, so the buffered bytes are dropped.
    if (!streamFailed && used > 0)
        streamFailed = !writeAll(*device, buffer.data(), used);
    used = 0;
    return !streamFailed;
}
