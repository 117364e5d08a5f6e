#include "readers/imageDescription.h"
#include "readers/readerKit.h"

namespace {

constexpr int headerSize = 18;

} // namespace

// The header has no signature: any file long enough is described.
ExtractResult tgaadd(ExtractionContext &context, const ReaderFile &file)
{
    char header[headerSize];
    if (!file.in.readBytes(header, headerSize))
        return imageCorrupt(context, file, "%1%2 is corrupted or not a TGA image.");
    return describeImage(context, file,
                         imageSizeText(le16At(header + 12), le16At(header + 14),
                                       colourCountText(uchar(header[16]))));
}
