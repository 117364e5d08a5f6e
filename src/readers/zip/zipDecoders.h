#pragma once

#include <QtGlobal>

class InputStream;

// Decoders of the ZIP compression methods that FILE_ID.DIZ members use. Each
// reads at most `compressedSize` bytes from the stream, which stands at the
// member's data, and writes at most `capacity` bytes to `output`.
enum DecoderStatus : int {
    decodedFine = 0,
    invalidData = 1,     // invalid or incomplete coded data
    invalidCodeSet = 2,  // over-subscribed code set or invalid block type
    invalidCodeLengths = 4,
};

struct DecoderResult
{
    DecoderStatus status = decodedFine;
    int produced = 0; // bytes written from the start of the output; only these may be used
};

// Method 1: LZW with 9 to 13 bit codes and partial clearing.
DecoderResult unshrink(InputStream &stream, qint64 compressedSize, char *output, int capacity);

// Method 6. Flag value 2 selects the 8K window, value 4 a literal tree;
// decoding stops after `expectedLength` bytes.
DecoderResult explode(InputStream &stream, qint64 compressedSize, int generalPurposeFlags, int expectedLength,
                      char *output, int capacity);

// Method 8, RFC 1951.
DecoderResult inflate(InputStream &stream, qint64 compressedSize, char *output, int capacity);
