// RIFF WAVE sounds: the format, data and fact chunks.

#include "readers/readerKit.h"
#include "readers/sound/soundTexts.h"

namespace {

constexpr int maxChunkHeads = 11;
constexpr quint16 pcmFormat = 1;
constexpr quint16 extensibleFormat = 0xFFFE;
constexpr int formatSize = 16;
constexpr int extensibleSize = 26; // up to the first two bytes of the sub-format GUID

struct WaveSound
{
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bitsPerSample = 0;
    bool pcm = false;
    qint64 dataBytes = 0;
    qint64 factSamples = -1;
    bool riff = false, wave = false, format = false, data = false;
    bool complete() const { return riff && wave && format && data && (pcm || factSamples >= 0); }

    // Samples per channel: counted from the data of PCM, from the fact chunk otherwise.
    qint64 samples() const
    {
        if (!pcm)
            return factSamples;
        const qint64 frameBits = qint64(std::max<quint16>(channels, 1)) * (bitsPerSample ? bitsPerSample : 8);
        return dataBytes * 8 / frameBits;
    }
};

bool readFormat(InputStream &in, quint32 size, WaveSound &sound)
{
    char format[extensibleSize];
    if (size < formatSize || !in.readBytes(format, formatSize))
        return false;
    quint16 tag = le16At(format);
    sound.channels = le16At(format + 2);
    sound.rate = le32At(format + 4);
    sound.bitsPerSample = le16At(format + 14);
    // An extensible format names the real one in its sub-format.
    if (tag == extensibleFormat && size >= extensibleSize) {
        if (!in.readBytes(format + formatSize, extensibleSize - formatSize))
            return false;
        tag = le16At(format + 24);
    }
    sound.pcm = tag == pcmFormat;
    sound.format = true;
    return true;
}

bool readChunks(InputStream &in, WaveSound &sound)
{
    for (int head = 0; head < maxChunkHeads; ++head) {
        char bytes[8];
        if (!in.readBytes(bytes, 8))
            return false;
        const QByteArray id(bytes, 4);
        const quint32 size = le32At(bytes + 4);
        // Chunks are padded to an even size.
        const qint64 next = in.position() + size + (size & 1);
        if (id == "RIFF") {
            sound.riff = true;
            continue;
        }
        if (id == "WAVE") {
            sound.wave = true;
            if (!in.seek(in.position() - 4))
                return false;
            continue;
        }
        if (id == "fmt ") {
            if (!readFormat(in, size, sound))
                return false;
        } else if (id == "data") {
            sound.data = true;
            // A sound written to a pipe cannot go back to fill in its size:
            // ffmpeg and sox leave 0xFFFFFFFF or 0x7FFFF000 there.
            sound.dataBytes = std::min<qint64>(size, std::max<qint64>(in.size() - in.position(), 0));
        } else if (id == "fact") {
            const std::optional<quint32> samples = size >= 4 ? readInt32LE(in) : std::nullopt;
            if (!samples)
                return false;
            sound.factSamples = *samples;
        }
        if (sound.complete())
            return true;
        if (!seekWithin(in, next))
            return false;
    }
    return false;
}

} // namespace

ExtractResult wavadd(ExtractionContext &context, const ReaderFile &file)
{
    WaveSound sound;
    if (!readChunks(file.in, sound)) {
        sayCorrupt(context, file, coreText("%1%2 is corrupted or not a WAVE sound file."));
        return ExtractResult::Corrupt;
    }
    setSoundDescription(context, file, sampledSoundText({"mono WAVE", "stereo WAVE", "%1 channel WAVE"}, sound.channels,
                                                        sound.rate, sound.samples()));
    return ExtractResult::Done;
}
