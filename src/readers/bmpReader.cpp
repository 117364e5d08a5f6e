#include "readers/imageDescription.h"
#include "readers/readerKit.h"

#include <QtEndian>

#include <cstdlib>

namespace {

constexpr int arrayHeaderRest = 12; // after the signature
constexpr int fileHeaderRest = 12;
constexpr int coreHeaderSize = 12; // OS/2 1.x: 16-bit width and height
constexpr int widthFieldsEnd = 16; // every longer header has bits per pixel at 14
constexpr int mostImages = 5;
constexpr char corruptLine[] = "%1%2 is corrupted or not a Windows or OS/2 BMP image file.";

// One bitmap after its "BM": its size and colours appended to `description`;
// false when its headers are cut or damaged.
bool readBitmap(InputStream &in, QString &description)
{
    char header[fileHeaderRest + widthFieldsEnd];
    if (!in.readBytes(header, fileHeaderRest + 4))
        return false;
    const char *info = header + fileHeaderRest;
    const qint32 infoSize = qFromLittleEndian<qint32>(info);
    if (infoSize < coreHeaderSize)
        return false;
    const bool core = infoSize < widthFieldsEnd;
    if (!in.readBytes(header + fileHeaderRest + 4, (core ? coreHeaderSize : widthFieldsEnd) - 4))
        return false;
    qint64 width;
    qint64 height;
    int bits;
    if (core) {
        width = le16At(info + 4);
        height = le16At(info + 6);
        bits = le16At(info + 10);
    } else {
        // A negative height stores the rows top-down.
        width = qFromLittleEndian<qint32>(info + 4);
        height = std::llabs(qFromLittleEndian<qint32>(info + 8));
        bits = le16At(info + 14);
    }
    if (width < 0)
        return false;
    if (!description.isEmpty())
        description += QStringLiteral(", ");
    description += imageSizeText(width, height, colourCountText(bits));
    return true;
}

} // namespace

// A plain bitmap, or an OS/2 bitmap array: a chain of array headers, each
// followed by one bitmap, described one after the other.
ExtractResult bmpadd(ExtractionContext &context, const ReaderFile &file)
{
    InputStream &in = file.in;
    QString description;
    qint64 nextArrayHeader = 0;
    int images = 0;
    for (;;) {
        const qint64 here = in.position();
        const std::optional<quint16> signature = readInt16LE(in);
        if (signature == quint16('B' | 'A' << 8)) {
            char arrayHeader[arrayHeaderRest];
            if (!in.readBytes(arrayHeader, arrayHeaderRest))
                return imageCorrupt(context, file, corruptLine);
            nextArrayHeader = le32At(arrayHeader + 4);
            // Only forward: a chain pointing back would never end.
            if (nextArrayHeader > 0 && (nextArrayHeader <= here || nextArrayHeader >= in.size()))
                return imageCorrupt(context, file, corruptLine);
            continue;
        }
        if (signature != quint16('B' | 'M' << 8))
            break;
        if (!readBitmap(in, description))
            return imageCorrupt(context, file, corruptLine);
        describeImage(context, file, description);
        if (++images == mostImages || nextArrayHeader < 1)
            break;
        if (!in.seek(nextArrayHeader))
            return imageCorrupt(context, file, corruptLine);
        nextArrayHeader = 0;
    }
    return ExtractResult::Done;
}
