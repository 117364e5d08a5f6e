#pragma once

#include <algorithm>
#include <cstring>

// The output buffer of a decoder: bytes are appended until it is full.
class DecoderOutput
{
public:
    DecoderOutput(char *start, int size) : buffer(start), capacity(std::max(size, 0)) {}

    bool full() const { return written == capacity; }
    int produced() const { return written; }

    void put(char byte) { buffer[written++] = byte; }

    // Appends `length` bytes from `distance` bytes back, repeating bytes that
    // the copy itself writes. A source before the start of the buffer gives
    // zero bytes for the whole length. Cut at the end of the buffer.
    void copyBack(int distance, int length)
    {
        length = std::min(length, capacity - written);
        if (distance > written) {
            std::memset(buffer + written, 0, size_t(length));
            written += length;
            return;
        }
        for (const char *source = buffer + written - distance; length > 0; --length)
            buffer[written++] = *source++;
    }

private:
    char *buffer;
    int capacity;
    int written = 0;
};
