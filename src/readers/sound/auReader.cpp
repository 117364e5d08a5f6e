// Sun/NeXT AU sounds: the big-endian header and its annotation.

#include "readers/readerKit.h"
#include "readers/sound/soundTexts.h"


#include <algorithm>

namespace {

constexpr int headerSize = 24;
constexpr quint32 magic = 0x2E736E64; // ".snd"
constexpr quint32 sizeUnknown = 0xFFFFFFFF;
constexpr int maxAnnotation = 255;

// Bits of one sample of one channel by encoding; unknown encodings count as bytes.
int bitsPerSample(quint32 encoding)
{
    switch (encoding) {
    case 3: // 16-bit linear
        return 16;
    case 4: // 24-bit linear
        return 24;
    case 5: // 32-bit linear
    case 6: // 32-bit float
        return 32;
    case 7: // 64-bit float
        return 64;
    case 23: // 4-bit ADPCM
        return 4;
    case 25: // 3-bit ADPCM
        return 3;
    case 26: // 5-bit ADPCM
        return 5;
    default: // mu-law, A-law, 8-bit linear
        return 8;
    }
}

} // namespace

ExtractResult auadd(ExtractionContext &context, const ReaderFile &file)
{
    const QString corrupt = coreText("%1%2 is corrupted or not an AU sound file.");
    char header[headerSize];
    if (!file.in.readBytes(header, headerSize) || be32At(header) != magic) {
        sayCorrupt(context, file, corrupt);
        return ExtractResult::Corrupt;
    }
    const quint32 dataOffset = be32At(header + 4);
    const quint32 dataSize = be32At(header + 8);
    const quint32 encoding = be32At(header + 12);
    const quint32 rate = be32At(header + 16);
    const quint32 channels = be32At(header + 20);

    // A sound written to a pipe has no size: its data runs to the end of the file.
    const qint64 bytes = dataSize == sizeUnknown ? std::max<qint64>(file.in.size() - dataOffset, 0) : dataSize;
    const qint64 samples = bytes * 8 / (qint64(bitsPerSample(encoding)) * std::max<quint32>(channels, 1));
    setSoundDescription(context, file, sampledSoundText({"mono AU", "stereo AU", "%1 channel AU"}, channels, rate,
                                                        samples));

    if (dataOffset > headerSize) {
        const qint64 length = std::min<qint64>({dataOffset - headerSize, qint64(context.settings.commentLength), maxAnnotation});
        QByteArray annotation(int(std::max<qint64>(length, 0)), '\0');
        if (!file.in.readBytes(annotation.data(), annotation.size())) {
            sayCorrupt(context, file, corrupt);
            return ExtractResult::Corrupt;
        }
        setRecordComment(context, annotation, context.catalogue.fileRecords[file.record]);
    }
    return ExtractResult::Done;
}
