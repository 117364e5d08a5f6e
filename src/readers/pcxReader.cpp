/*
 * Describes a PCX image from its 128-byte header. The size comes from the window corners, and the
 * colour depth is bits per pixel times planes. A greyscale or monochrome note is added when the
 * header says so or the header palette holds only greys. A short header, a wrong first byte or an
 * empty window is reported as corrupt.
 */
#include "readers/imageDescription.h"
#include "readers/readerKit.h"

namespace {

constexpr int headerSize = 128;
constexpr int headerPalette = 16;
constexpr int headerPaletteEntries = 16;
constexpr int greyscalePalette = 2;
constexpr int mostPaletteBits = 14; // deeper images are true colour
constexpr char corruptLine[] = "%1%2 is corrupted or not a PCX image.";

bool headerPaletteIsGrey(const char *header, int bits)
{
    // A 1-bit image checks 2 palette entries and a 4-bit image checks 16, while deeper images
    // still check only the 16 entries in the header.
    const int entries = std::min(1 << bits, headerPaletteEntries);
    for (int i = 0; i < entries; ++i) {
        const char *rgb = header + headerPalette + 3 * i;
        if (rgb[0] != rgb[1] || rgb[0] != rgb[2])
            return false;
    }
    return true;
}

} // namespace

ExtractResult pcxadd(ExtractionContext &context, const ReaderFile &file)
{
    char header[headerSize];
    if (!file.in.readBytes(header, headerSize) || header[0] != 0x0A)
        return imageCorrupt(context, file, corruptLine);
    // The bounds are inclusive, so Xmin 0 and Xmax 639 give a width of 640.
    const int width = le16At(header + 8) - le16At(header + 4) + 1;
    const int height = le16At(header + 10) - le16At(header + 6) + 1;
    if (width < 1 || height < 1)
        return imageCorrupt(context, file, corruptLine);
    const int bitsPerPixel = qint8(header[3]);
    const int planes = qint8(header[65]);
    // Planes below 1 leave the bits per pixel unchanged, and 8 bits in 3 planes give 24.
    const int bits = planes >= 1 ? bitsPerPixel * planes : bitsPerPixel;
    QString description = imageSizeText(width, height, colourCountText(bits));
    if (le16At(header + 68) == greyscalePalette)
        description += coreText(", grayscale");
    else if (bits >= 0 && bits <= mostPaletteBits && headerPaletteIsGrey(header, bits))
        description += coreText(", monochrome");
    return describeImage(context, file, description);
}
