#include "readers/imageDescription.h"
#include "readers/readerKit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int entrySize = 12;
constexpr char corruptLine[] = "%1%2 is corrupted or not a TIF image.";

enum Tag : quint16 {
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    PhotometricInterpretation = 262,
    SamplesPerPixel = 277,
    GrayResponseUnit = 290,
    GrayResponseCurve = 291,
};

enum FieldType : quint16 { Byte = 1, Short = 3, Long = 4 };

class TiffHeader
{
public:
    explicit TiffHeader(bool big) : bigEndian(big) {}

    quint16 u16(const char *at) const
    {
        return bigEndian ? be16At(at) : le16At(at);
    }
    quint32 u32(const char *at) const
    {
        return bigEndian ? be32At(at) : le32At(at);
    }

private:
    bool bigEndian;
};

// The first value of a directory entry: inside its value field when the
// values fit in four bytes, else at the offset the field holds (the stream is
// put back where it was). No value when that offset cannot be read.
std::optional<quint32> tiffTagValue(InputStream &in, const TiffHeader &tiff, const char *entry)
{
    const quint16 type = tiff.u16(entry + 2);
    const quint32 count = tiff.u32(entry + 4);
    const int size = type == Byte ? 1 : type == Short ? 2 : type == Long ? 4 : 0;
    if (size == 0 || count == 0)
        return 0;
    char value[4];
    std::memcpy(value, entry + 8, 4);
    if (quint64(count) * size > 4) {
        const qint64 back = in.position();
        const quint32 offset = tiff.u32(entry + 8);
        if (offset > in.size() - size || !in.seek(offset) || !in.readBytes(value, size) || !in.seek(back))
            return std::nullopt;
    }
    return type == Byte ? uchar(value[0]) : type == Short ? tiff.u16(value) : tiff.u32(value);
}

} // namespace

// The first image file directory: size, samples and bits, and whether the
// image is grey.
ExtractResult tifadd(ExtractionContext &context, const ReaderFile &file)
{
    InputStream &in = file.in;
    char header[8];
    if (!in.readBytes(header, 8))
        return imageCorrupt(context, file, corruptLine);
    const QByteArray order(header, 2);
    if (order != "II" && order != "MM")
        return imageCorrupt(context, file, corruptLine);
    const TiffHeader tiff(order == "MM");
    const quint32 firstDirectory = tiff.u32(header + 4);
    if (tiff.u16(header + 2) != 42 || firstDirectory > in.size() || !in.seek(firstDirectory))
        return imageCorrupt(context, file, corruptLine);
    char countField[2];
    if (!in.readBytes(countField, 2))
        return imageCorrupt(context, file, corruptLine);
    quint32 width = 0;
    quint32 height = 0;
    // Absent fields take the format's defaults: one sample of one bit.
    quint32 bits = 1;
    quint32 samples = 1;
    quint32 photometric = 2; // RGB unless the file says otherwise
    bool monochrome = false;
    for (int entries = tiff.u16(countField); entries > 0; --entries) {
        char entry[entrySize];
        if (!in.readBytes(entry, entrySize))
            return imageCorrupt(context, file, corruptLine);
        const quint16 tag = tiff.u16(entry);
        if (tag == GrayResponseUnit || tag == GrayResponseCurve) {
            monochrome = true;
            continue;
        }
        quint32 *field = tag == ImageWidth ? &width
                         : tag == ImageLength ? &height
                         : tag == BitsPerSample ? &bits
                         : tag == SamplesPerPixel ? &samples
                         : tag == PhotometricInterpretation ? &photometric : nullptr;
        if (!field)
            continue;
        const std::optional<quint32> value = tiffTagValue(in, tiff, entry);
        if (!value)
            return imageCorrupt(context, file, corruptLine);
        *field = *value;
    }
    // Photometric interpretations 0 and 1 are white or black on a grey scale.
    monochrome = monochrome || photometric <= 1;
    // colourCountText() goes no further than 64 bits.
    const int depth = int(std::min<quint64>(quint64(bits) * samples, 64));
    QString description = imageSizeText(width, height, colourCountText(depth));
    if (monochrome)
        description += coreText(", monochrome");
    return describeImage(context, file, description);
}
