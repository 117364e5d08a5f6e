// MP3 files: the bit rate and playing time from the first audio frame (and its
// Xing header), the texts from the ID3v2 and ID3v1 tags.

#include "readers/readerKit.h"
#include "readers/sound/id3Tags.h"
#include "readers/sound/soundTexts.h"

#include <QLocale>
#include <QtEndian>

namespace {

// Each search scans 4096 start positions; after 20 rejected candidates the file is given up.
constexpr qint64 searchSpan = 4096;
constexpr int maxFailedFrames = 20;
constexpr quint32 syncBits = 0xFFE00000;

// The header's two-bit fields as stored: version 3 is MPEG-1, and layer values run backwards, 1
// being Layer III.
enum Version { Mpeg25 = 0, Reserved = 1, Mpeg2 = 2, Mpeg1 = 3 };
enum Layer { LayerReserved = 0, Layer3 = 1, Layer2 = 2, Layer1 = 3 };

// kbps by bit-rate index: MPEG-1 layers I, II, III, then MPEG-2 and 2.5 layer I, layers II and III.
const int bitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
// Hz by version (2.5, reserved, 2, 1) and sample-rate index.
const int sampleRates[4][4] = {{11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

// The four header bytes as one big-endian word; each accessor cuts its field out of it.
struct FrameHeader
{
    quint32 bits;
    int version() const { return int(bits >> 19 & 3); }
    int layer() const { return int(bits >> 17 & 3); }
    bool valid() const { return (bits & syncBits) == syncBits && version() != Reserved && layer() != LayerReserved; }
    qint64 rate() const { return sampleRates[version()][bits >> 10 & 3]; }
    qint64 kbps() const
    {
        const int table = version() == Mpeg1 ? 3 - layer() : (layer() == Layer1 ? 3 : 4);
        return bitRates[table][bits >> 12 & 15];
    }
    qint64 padding() const { return bits >> 9 & 1; }
    bool mono() const { return (bits >> 6 & 3) == 3; }
    qint64 samplesPerFrame() const
    {
        if (layer() == Layer1)
            return 384;
        return layer() == Layer3 && version() != Mpeg1 ? 576 : 1152;
    }
    // Side-information bytes after the four-byte header; a Xing header follows them.
    qint64 sideInformation() const
    {
        if (version() == Mpeg1)
            return mono() ? 17 : 32;
        return mono() ? 9 : 17;
    }
    // Bytes from this header to the next; 0 when the rates are unknown.
    qint64 frameLength() const
    {
        if (rate() == 0)
            return 0;
        if (layer() == Layer1)
            return (12000 * kbps() / rate() + padding()) * 4;
        // MPEG-1 Layer III, 128 kbps, 44100 Hz, no padding: 1152 * 125 * 128 / 44100 = 417 bytes.
        return samplesPerFrame() * 125 * kbps() / rate() + padding();
    }
};

enum class Found { nothing, frame, id3 };

// The first frame header or ID3v2 tag within 4096 bytes from `from`: where it begins, and the header.
Found findFrame(InputStream &in, qint64 from, qint64 &at, FrameHeader &header)
{
    // Three bytes past the span, so a match at the last position still has the bytes it tests.
    const qint64 length = std::min(searchSpan + 3, in.size() - from);
    if (from < 0 || length < 4 || !in.seek(from))
        return Found::nothing;
    QByteArray window(int(length), '\0');
    if (!in.readBytes(window.data(), length))
        return Found::nothing;
    const auto *bytes = reinterpret_cast<const uchar *>(window.constData());
    for (qint64 i = 0; i + 3 < length && i < searchSpan; ++i) {
        // The eleven sync bits; the rest of the header is judged later by checkFrame().
        if (bytes[i] == 0xFF && (bytes[i + 1] & 0xE0) == 0xE0) {
            at = from + i;
            header.bits = qFromBigEndian<quint32>(bytes + i);
            return Found::frame;
        }
        if (bytes[i] == 'I' && bytes[i + 1] == 'D' && bytes[i + 2] == '3' && bytes[i + 3] < 5) {
            at = from + i;
            return Found::id3;
        }
    }
    return Found::nothing;
}

// audioStart is the first byte after a leading ID3v2 tag, else 0; rates and times count the bytes
// from it to the file's end.
struct Mp3Sound
{
    qint64 audioStart = 0;
    qint64 kbps = 0;
    qint64 seconds = 0;
    bool variableRate = false;
};

enum class Check { passed, failed, corrupt };

// Whether a frame header at `at` starts the audio: a Xing header after its
// side information, or a second header where the frame ends.
Check checkFrame(InputStream &in, qint64 at, const FrameHeader &header, Mp3Sound &sound)
{
    if (!header.valid())
        return Check::failed;
    const qint64 fileLength = in.size();
    const qint64 audioBytes = fileLength - sound.audioStart;
    char mark[4];
    if (seekWithin(in, at + 4 + header.sideInformation()) && in.readBytes(mark, 4)
        && QByteArray::fromRawData(mark, 4) == "Xing") {
        sound.variableRate = true;
        sound.kbps = header.kbps();
        const std::optional<quint32> flags = readInt32BE(in);
        const std::optional<quint32> frames = readInt32BE(in);
        // Flag bit 0 means a frame count follows. 10000 frames of 1152 samples at 44100 Hz over
        // 4,000,000 bytes: 261 seconds and 4,000,000 * 8 * 44100 / 11,520,000,000 = 122 kbps.
        if (flags && frames && (*flags & 1) && *frames != 0 && header.rate() != 0) {
            // The frame count gives the exact time; the bytes over it the mean rate.
            const qint64 samples = qint64(*frames) * header.samplesPerFrame();
            sound.kbps = audioBytes * 8 * header.rate() / (samples * 1000);
            sound.seconds = samples / header.rate();
        } else if (sound.kbps > 0) {
            sound.seconds = audioBytes * 8 / (sound.kbps * 1000);
        }
        return Check::passed;
    }
    const qint64 frameLength = header.frameLength();
    if (header.kbps() == 0 || frameLength == 0)
        return Check::failed;
    char next[2];
    // Without a Xing header, a second sync pattern where this frame ends is needed, so a chance
    // 0xFFE in other data is rejected.
    if (!seekWithin(in, at + frameLength) || !in.readBytes(next, 2)
        || (be16At(next) & 0xFFE0) != 0xFFE0)
        return Check::failed;
    if (fileLength < 128)
        return Check::corrupt;
    sound.kbps = header.kbps();
    // 5,000,000 audio bytes at 128 kbps: 40,000,000 / 128,000 = 312 seconds.
    sound.seconds = audioBytes * 8 / (sound.kbps * 1000);
    return Check::passed;
}

bool readSound(InputStream &in, Mp3Sound &sound, Mp3Tags &tags)
{
    qint64 at = 0;
    FrameHeader header{0};
    // readId3v2() leaves the stream where the audio is to be looked for, so the next search starts
    // there.
    Found found = findFrame(in, 0, at, header);
    if (found == Found::id3) {
        if (!readId3v2(in, at, tags, sound.audioStart))
            return false;
        found = findFrame(in, in.position(), at, header);
    }
    // Each rejected candidate, a later ID3 mark included, counts as a failure; the search resumes
    // one byte past it.
    for (int failures = 0;;) {
        if (found == Found::nothing)
            return false;
        const Check check = found == Found::frame ? checkFrame(in, at, header, sound) : Check::failed;
        if (check == Check::passed)
            break;
        if (check == Check::corrupt || ++failures == maxFailedFrames)
            return false;
        found = findFrame(in, at + 1, at, header);
    }
    // ID3v1 only fills what ID3v2 left empty; a length frame of a second or more replaces the
    // computed time.
    if (!tags.complete())
        readId3v1(in, tags);
    if (tags.lengthSeconds >= 1)
        sound.seconds = tags.lengthSeconds;
    return true;
}

} // namespace

ExtractResult mp3add(ExtractionContext &context, const ReaderFile &file)
{
    Mp3Sound sound;
    Mp3Tags tags;
    if (!readSound(file.in, sound, tags)) {
        QString line = coreText("%1%2 is corrupted or not a properly tagged MP3 sound file.  Last file position was %L3");
        // %L3 goes in first, leaving %1 and %2 for sayCorrupt(); QLocale groups the position's
        // digits.
        line.replace(QLatin1String("%L3"), QLocale().toString(file.in.position()));
        sayCorrupt(context, file, line);
        return ExtractResult::Corrupt;
    }
    QString text = playingTimeText(sound.kbps, sound.seconds, sound.variableRate);
    // The playing time leads, then each non-blank field in this order, joined by ", ".
    for (const QString &field : {tags.title, tags.artist, tags.album, tags.year, tags.comment, tags.genre}) {
        if (field.trimmed().isEmpty())
            continue;
        text = text.isEmpty() ? field : coreText("%1, %2").arg(text, field);
    }
    if (!text.isEmpty())
        setRecordExtraInfo(context, text, context.catalogue.fileRecords[file.record]);
    return ExtractResult::Done;
}
