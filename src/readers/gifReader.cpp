/*
 * Describes GIF images by the size and colour count of their first image. gifadd checks the
 * signature in the screen descriptor, naming files that look like misnamed JPEG or PNG images, and
 * reads the global colour table when one is announced. It then skips stray zero bytes and
 * extension blocks and reads the first image descriptor, whose local colour table, if any,
 * replaces the global one. The description gets a monochrome note when every palette entry has
 * equal red, green and blue.
 */
#include "readers/imageDescription.h"
#include "readers/readerKit.h"

namespace {

constexpr int screenDescriptorSize = 13;
constexpr int imageDescriptorSize = 9;
constexpr int mostLeadingZeros = 16;
constexpr char corruptLine[] = "%1%2 is corrupted or not a GIF image.";

struct Palette
{
    int colours = 0;
    bool grey = false;
};

// The colour table a packed byte announces; no value when it is cut.
std::optional<Palette> gifReadColourTable(InputStream &in, int packed)
{
    Palette palette;
    // The low three bits n give 2^(n+1) entries: 7 gives 256, which fills the 768-byte buffer
    // exactly.
    palette.colours = 1 << ((packed & 7) + 1);
    char entries[256 * 3];
    if (!in.readBytes(entries, palette.colours * 3))
        return std::nullopt;
    palette.grey = true;
    for (int i = 0; i < palette.colours * 3; i += 3)
        palette.grey = palette.grey && entries[i] == entries[i + 1] && entries[i] == entries[i + 2];
    return palette;
}

bool skipBytes(InputStream &in, qint64 count)
{
    // The count must be smaller than the bytes left, so at least one byte remains after the skip
    // for the next block size or terminator.
    return count < in.size() - in.position() && in.seek(in.position() + count);
}

// An extension's label and sub-blocks, up to the empty one.
bool skipExtension(InputStream &in)
{
    if (in.getByte() < 0)
        return false;
    for (;;) {
        const int size = in.getByte();
        // A zero-size sub-block ends the extension, while the end of data (a negative value)
        // fails.
        if (size <= 0)
            return size == 0;
        if (!skipBytes(in, size))
            return false;
    }
}

} // namespace

ExtractResult gifadd(ExtractionContext &context, const ReaderFile &file)
{
    InputStream &in = file.in;
    char screen[screenDescriptorSize];
    if (!in.readBytes(screen, screenDescriptorSize))
        return imageCorrupt(context, file, corruptLine);
    // FF D8 starts a JPEG and 0x89 'P' starts a PNG, so such files get a more helpful message.
    if (uchar(screen[0]) == 0xFF && uchar(screen[1]) == 0xD8)
        return imageCorrupt(context, file, "%1%2 is probably a misnamed JPG image, not GIF.");
    if (uchar(screen[0]) == 0x89 && screen[1] == 'P')
        return imageCorrupt(context, file, "%1%2 is probably a misnamed PNG image, not GIF.");
    if (!QByteArray::fromRawData(screen, 3).startsWith("GIF"))
        return imageCorrupt(context, file, corruptLine);
    // Without a global table the palette has zero colours unless the image brings a local one.
    std::optional<Palette> palette = Palette{};
    if (screen[10] & 0x80)
        palette = gifReadColourTable(in, screen[10]);
    if (!palette)
        return imageCorrupt(context, file, corruptLine);
    // Up to 16 stray zero bytes before the blocks are tolerated.
    for (int zeros = 0; zeros < mostLeadingZeros && in.peekByte() == 0; ++zeros)
        in.getByte();
    while (in.peekByte() == '!') {
        in.getByte();
        if (!skipExtension(in))
            return imageCorrupt(context, file, corruptLine);
    }
    char image[imageDescriptorSize];
    if (in.getByte() != ',' || !in.readBytes(image, imageDescriptorSize))
        return imageCorrupt(context, file, corruptLine);
    // The high bit of the packed byte at offset 8 of the image descriptor announces a local colour
    // table.
    if (image[8] & 0x80)
        palette = gifReadColourTable(in, image[8]);
    if (!palette)
        return imageCorrupt(context, file, corruptLine);
    // Bytes 4-5 and 6-7 of the image descriptor hold the width and height, little-endian.
    QString description = imageSizeText(le16At(image + 4), le16At(image + 6),
                                        QString::number(palette->colours));
    if (palette->grey)
        description += coreText(", monochrome");
    return describeImage(context, file, description);
}
