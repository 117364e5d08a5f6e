/*
 * Describes a PNG image from its signature and its first chunk, IHDR. The width and height are
 * big-endian, and the bit depth with the colour type gives the colour count. A grayscale note is
 * added for colour types 0 and 4.
 */
#include "readers/imageDescription.h"
#include "readers/readerKit.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int headerSize = 26;
// The signature, then the first chunk: IHDR of 13 bytes.
constexpr char signature[] = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR";
constexpr int signatureSize = 16;
constexpr char corruptLine[] = "%1%2 is corrupted or not a PNG image.";

bool isGreyscale(int colourType)
{
    return colourType == 0 || colourType == 4;
}

} // namespace

ExtractResult pngadd(ExtractionContext &context, const ReaderFile &file)
{
    char header[headerSize];
    if (!file.in.readBytes(header, headerSize) || std::memcmp(header, signature, signatureSize) != 0)
        return imageCorrupt(context, file, corruptLine);
    // Width and height sit at bytes 16 and 20, just after the IHDR tag, and values with the top
    // bit set read as negative and fail the check below.
    const qint32 width = qFromBigEndian<qint32>(header + 16);
    const qint32 height = qFromBigEndian<qint32>(header + 20);
    if (width < 1 || height < 1)
        return imageCorrupt(context, file, corruptLine);
    // Colour type 2 at depth 8 gives 24 bits, and palette type 3 counts by depth alone.
    const int depth = uchar(header[24]);
    const int colourType = uchar(header[25]);
    // Red, green and blue samples; alpha does not add colours.
    const int bits = colourType == 2 || colourType == 6 ? depth * 3 : depth;
    QString description = imageSizeText(width, height, colourCountText(bits));
    if (isGreyscale(colourType))
        description += coreText(", grayscale");
    return describeImage(context, file, description);
}
