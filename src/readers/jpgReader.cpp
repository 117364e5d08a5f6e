#include "readers/imageDescription.h"
#include "readers/readerKit.h"

namespace {

constexpr int segmentHead = 10; // marker, length and the start of a frame's fields
constexpr char corruptLine[] = "%1%2 is corrupted or not a JPG image.";

bool isStartOfFrame(uchar marker)
{
    // 0xC4, 0xC8 and 0xCC sit among them but are other segments.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

// Segments up to the first start of frame, which holds the size and depth.
ExtractResult jpgadd(ExtractionContext &context, const ReaderFile &file)
{
    InputStream &in = file.in;
    char start[2];
    if (!in.readBytes(start, 2))
        return imageCorrupt(context, file, corruptLine);
    if (start[0] == 'G' && start[1] == 'I')
        return imageCorrupt(context, file, "%1%2 is probably a misnamed GIF image, not JPG.");
    if (uchar(start[0]) == 0x89 && start[1] == 'P')
        return imageCorrupt(context, file, "%1%2 is probably a misnamed PNG image, not JPG.");
    if (uchar(start[0]) != 0xFF || uchar(start[1]) != 0xD8)
        return imageCorrupt(context, file, corruptLine);
    char segment[segmentHead];
    for (;;) {
        if (!in.readBytes(segment, segmentHead) || uchar(segment[0]) != 0xFF)
            return imageCorrupt(context, file, corruptLine);
        if (isStartOfFrame(uchar(segment[1])))
            break;
        const quint16 length = be16At(segment + 2);
        // The next marker follows the length field's `length` bytes, always further on.
        const qint64 next = in.position() - segmentHead + 2 + length;
        if (length == 0 || next > in.size() || !in.seek(next))
            return imageCorrupt(context, file, corruptLine);
    }
    const int components = uchar(segment[9]);
    QString description = imageSizeText(be16At(segment + 7), be16At(segment + 5),
                                        colourCountText(uchar(segment[4]) * components));
    if (components == 1)
        description += coreText(", monochrome");
    return describeImage(context, file, description);
}
