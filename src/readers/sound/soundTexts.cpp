/*
 * Formats the texts the sound readers store: a sampled sound's channels, rate and length, and an
 * MP3's bit rate and playing time. It also writes a description as the record's extra information
 * and flags it, and reports a corrupt file with its directory and name.
 */
#include "readers/sound/soundTexts.h"

#include "catalog/coreText.h"
#include "catalog/store/catalogStore.h"
#include "readers/extractionText.h"
#include "readers/readerContract.h"

QString sampledSoundText(const ChannelTexts &names, qint64 channels, qint64 rate, qint64 samples)
{
    QString text;
    if (channels == 1)
        text = coreText(names.mono);
    else if (channels == 2)
        text = coreText(names.stereo);
    else
        text = coreText(names.many).arg(channels);
    qint64 seconds = 0;
    qint64 tenths = 0;
    if (rate > 0) {
        // Adding half a tenth of a second rounds: 444000 samples at 44100 Hz give 446205, 10
        // seconds and 5205 * 10 / 44100 = 1 tenth, "10.1".
        const qint64 rounded = samples + rate / 20;
        seconds = rounded / rate;
        tenths = rounded % rate * 10 / rate;
    }
    return text + coreText(", %1 Hz, %2.%3 seconds").arg(rate).arg(seconds).arg(tenths);
}

QString playingTimeText(qint64 kbps, qint64 seconds, bool variableRate)
{
    QString text;
    if (seconds >= 100)
        text = coreText("%1 kbps %2:%3").arg(kbps).arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    else if (seconds >= 1)
        text = coreText("%1 kbps").arg(kbps);
    if (!text.isEmpty() && variableRate)
        text += coreText(" VBR");
    return text;
}

void setSoundDescription(ExtractionContext &context, const ReaderFile &file, const QString &text)
{
    FileRecord &record = context.catalogue.fileRecords[file.record];
    context.catalogue.texts.setText(record, RecordText::extraInfo, text);
    record.flags |= FileRecord::hasExtraInfo;
}

void sayCorrupt(ExtractionContext &context, const ReaderFile &file, const QString &line)
{
    context.say(dirNameArg(line, file.directory, file.name));
}
