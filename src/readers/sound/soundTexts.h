#pragma once

#include <QString>

struct ExtractionContext;
struct ReaderFile;

// How a format names one, two and more channels: "mono WAVE", "stereo WAVE", "%1 channel WAVE".
struct ChannelTexts
{
    const char *mono;
    const char *stereo;
    const char *many;
};

// "stereo WAVE, 44100 Hz, 10.0 seconds": the channels, the rate and the
// length of `samples` per channel, rounded to the nearest tenth of a second.
// A rate of 0 gives 0.0 seconds.
QString sampledSoundText(const ChannelTexts &names, qint64 channels, qint64 rate, qint64 samples);

// "128 kbps 4:05" for 100 seconds and more, "128 kbps" from 1 to 99 seconds,
// nothing below one second; " VBR" follows the rate of a variable bit rate.
QString playingTimeText(qint64 kbps, qint64 seconds, bool variableRate);

// The description as the record's extra information, as it is.
void setSoundDescription(ExtractionContext &context, const ReaderFile &file, const QString &text);

// The reader's corrupt line (its %1 and %2 the directory and the file name).
void sayCorrupt(ExtractionContext &context, const ReaderFile &file, const QString &line);
