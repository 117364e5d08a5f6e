// Creative Voice files: the blocks that give the rate, the channels, the
// length and a text.

#include "readers/readerKit.h"
#include "readers/sound/soundTexts.h"


#include <algorithm>

namespace {

// Only the first 19 bytes are compared; a 16-bit offset to the first block follows the 20.
constexpr int signatureSize = 20;
constexpr int maxBlocks = 21;
constexpr int maxText = 255;

enum BlockType { Terminator = 0, SoundData = 1, Text = 5, Extended = 8, NewSoundData = 9 };

// Defaults are mono 8-bit; complete needs both a sound block and the rate and channels from an
// extended or new sound block.
struct VocSound
{
    qint64 channels = 1;
    qint64 rate = 0;
    qint64 sampleBytes = 0;
    int bitsPerSample = 8;
    bool haveSound = false;
    bool haveExtended = false;
    bool complete() const { return haveSound && haveExtended; }
};

// The blocks up to the terminator, the 21st block, or the sound's whole description.
bool readBlocks(ExtractionContext &context, const ReaderFile &file, VocSound &sound)
{
    qint64 next = file.in.position();
    for (int block = 0; block < maxBlocks && !sound.complete(); ++block) {
        if (!seekWithin(file.in, next))
            return false;
        // Peeked, not read: the type byte is also the low byte of the four-byte head read next.
        const int type = file.in.peekByte();
        if (type < 0)
            return false;
        if (type == Terminator)
            return true;
        char head[4];
        if (!file.in.readBytes(head, 4))
            return false;
        // The three bytes after the type are a little-endian length: 01 10 27 00 gives 0x00271001
        // >> 8 = 10000.
        const qint64 length = le32At(head) >> 8;
        next = file.in.position() + length;
        switch (type) {
        case SoundData: {
            char data[2];
            if (length < 2 || !file.in.readBytes(data, 2))
                return false;
            // An extended block before it holds the true rate.
            if (!sound.haveExtended)
                sound.rate = 1000000 / (256 - uchar(data[0]));
            sound.sampleBytes = length - 2;
            sound.bitsPerSample = 8;
            sound.haveSound = true;
            break;
        }
        case Text: {
            // A text is kept only when the record has no comment yet, so the first one wins; it is
            // cut to the comment setting and 255 bytes.
            FileRecord &record = context.catalogue.fileRecords[file.record];
            if (!context.catalogue.texts.text(record, RecordText::comment).isEmpty())
                break;
            QByteArray text(int(std::min<qint64>({length, qint64(context.settings.commentLength), maxText})), '\0');
            if (!file.in.readBytes(text.data(), text.size()))
                return false;
            setRecordComment(context, text, record);
            break;
        }
        case Extended: {
            char data[4];
            if (length < 4 || !file.in.readBytes(data, 4))
                return false;
            // Mode 1 is stereo. The rate is 256000000 over (65536 - constant) * channels, rounded:
            // 54292 mono gives 256005622 / 11244 = 22768 Hz.
            sound.channels = data[3] == 1 ? 2 : 1;
            const quint16 timeConstant = le16At(data);
            const qint64 divisor = (65536 - qint64(timeConstant)) * sound.channels;
            sound.rate = (256000000 + divisor / 2) / divisor;
            sound.haveExtended = true;
            break;
        }
        case NewSoundData: {
            char data[12];
            if (length < 12 || !file.in.readBytes(data, 12))
                return false;
            sound.rate = le32At(data);
            sound.bitsPerSample = uchar(data[4]);
            sound.channels = uchar(data[5]);
            // Sample bytes leave out the block's 12-byte head.
            sound.sampleBytes = length - 12;
            // The block says all an extended block would.
            sound.haveSound = sound.haveExtended = true;
            break;
        }
        default:
            break;
        }
    }
    // False when 21 blocks pass without a full description.
    return sound.complete();
}

} // namespace

ExtractResult vocadd(ExtractionContext &context, const ReaderFile &file)
{
    char signature[signatureSize];
    VocSound sound;
    bool read = file.in.readBytes(signature, signatureSize)
        && QByteArray::fromRawData(signature, 19) == "Creative Voice File";
    if (read) {
        const std::optional<quint16> offset = readInt16LE(file.in);
        read = offset && seekWithin(file.in, *offset) && readBlocks(context, file, sound);
    }
    if (!read) {
        sayCorrupt(context, file, coreText("%1%2 is corrupted or not a VOC sound file."));
        return ExtractResult::Corrupt;
    }
    // Bits per sample times channels, each at least 1 so a zero field cannot divide by zero: 88200
    // bytes of 8-bit stereo give 44100 samples per channel.
    const qint64 frameBits = qint64(std::max(sound.bitsPerSample, 1)) * std::max<qint64>(sound.channels, 1);
    setSoundDescription(context, file, sampledSoundText({"mono VOC", "stereo VOC", "%1 channel VOC"}, sound.channels,
                                                        sound.rate, sound.sampleBytes * 8 / frameBits));
    return ExtractResult::Done;
}
