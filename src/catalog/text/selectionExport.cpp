/*
 * Writes the selection out as CSV or as a list of names. exportCsvFile opens a checked file and
 * hands writeCsvExport a block writer. writeCsvExport builds lines with csvFieldText and
 * writeCsvField and passes each full block on, while the file's byte progress is turned back into
 * entries written. selectedNamesText builds one clipboard text, with selectionFitsClipboard as its
 * size test.
 */
#include "catalog/text/selectionExport.h"

#include "catalog/coreText.h"
#include "catalog/store/catalogStore.h"
#include "catalog/text/fieldTexts.h"
#include "platform/checkedFileWrite.h"

#include <QTime>

#include <limits>

void writeCsvField(QByteArray &line, const QString &value, bool &firstField)
{
    if (!firstField)
        line += ',';
    firstField = false;
    line += '"';
    QByteArray text = value.toUtf8();
    line += text.replace('"', "\"\"");
    line += '"';
}

QString csvFieldText(const Catalogue &store, const FileRecord &record, int field, const QString &dateFormat)
{
    switch (field) {
    // CSV keeps exact byte counts and raw texts: no size units, and no <Deleted> for an emptied
    // edited text.
    case SizeField:
        return record.isPlaceholder() ? QString() : QString::number(record.size);
    case TimestampField:
        // An unknown time keeps the space after the date.
        if (!isKnownDate(record.date))
            return QString();
        return record.date.toString(dateFormat) + QLatin1Char(' ')
            + (record.time < 0 ? QString()
                               : QTime::fromMSecsSinceStartOfDay(record.time).toString(QStringLiteral("HH:mm:ss")));
    case CategoryField:
        return store.texts.text(record, RecordText::category);
    case CommentField:
        return store.texts.text(record, RecordText::comment);
    case ExtraInfoField:
        return store.texts.text(record, RecordText::extraInfo);
    default:
        // The remaining fields take fieldText's texts with a default format, so member names get
        // no indent.
        return fieldText(store, record, field, FieldTextFormat{});
    }
}

bool writeCsvExport(const CsvBlockOutput &out, const Catalogue &store, const CsvColumns &columns, bool withHeader,
                    const QString &dateFormat)
{
    // Lines go out in blocks: a write per line would cost a system call each.
    constexpr int blockSize = 65536;
    QByteArray block;
    // Flushes only once the block reaches 64 KB, so a block may pass that size by one line.
    // entriesDone is the count of entries written up to the end of this block.
    const auto endLine = [&](quint32 entriesDone) {
        block += "\r\n";
        if (block.size() < blockSize)
            return true;
        const bool written = out(block, entriesDone);
        block.clear();
        return written;
    };
    if (withHeader) {
        bool first = true;
        for (const QString &label : columns.labels)
            writeCsvField(block, label, first);
        // The header line counts as no entries done.
        if (!endLine(0))
            return false;
    }
    for (quint32 i = 0; i < store.selectionCount; ++i) {
        const FileRecord &record = store.fileRecords[store.selectionList[i]];
        bool first = true;
        for (const int field : columns.fields)
            writeCsvField(block, csvFieldText(store, record, field, dateFormat), first);
        if (!endLine(i + 1))
            return false;
    }
    // The last, short block goes out here; an empty one needs no write.
    return block.isEmpty() || out(block, store.selectionCount);
}

CsvFileResult exportCsvFile(const QString &path, bool append, const Catalogue &store, const CsvColumns &columns,
                            const QString &dateFormat, const WriteProgress &progress)
{
    CheckedFileWrite file(path, append ? CheckedFileWrite::Mode::append : CheckedFileWrite::Mode::replace);
    // The user chose to overwrite: a file in a folder closed to the user is overwritten in place.
    file.setDirectWriteFallback(true);
    // The file counts bytes; the entries of a block are spread over its bytes as they go out.
    qint64 blockStart = 0;
    qint64 blockBytes = 0;
    quint32 entriesBefore = 0;
    quint32 entriesAfter = 0;
    if (progress) {
        file.setProgress([&](qint64 bytes) {
            // Spreads the block's entries evenly over its bytes. Take a block of 65,600 bytes
            // covering entries 0 to 800: with 32,800 of its bytes out, this reports 0 + 32,800 ×
            // 800 / 65,600 = 400.
            const qint64 inBlock = blockBytes ? (bytes - blockStart) * (entriesAfter - entriesBefore) / blockBytes : 0;
            return progress(entriesBefore + inBlock);
        });
    }
    if (!file.open())
        return {CsvFileResult::OpenFailed, file.errorString()};
    // entriesAfter is set before the write, so progress reported during it can interpolate.
    // blockStart and entriesBefore move on only once the write has succeeded.
    const auto writeBlock = [&](const QByteArray &block, quint32 entriesDone) {
        blockBytes = block.size();
        entriesAfter = entriesDone;
        if (!file.write(block))
            return false;
        blockStart += blockBytes;
        entriesBefore = entriesDone;
        return true;
    };
    // No header line when appending. The file is finished only after every block has gone out.
    if (writeCsvExport(writeBlock, store, columns, !append, dateFormat) && file.finish())
        return {CsvFileResult::Written, QString()};
    return {file.targetMayBeCut() ? CsvFileResult::PartlyWritten : CsvFileResult::WriteFailed, file.errorString()};
}

bool selectionFitsClipboard(quint64 selectionCount)
{
    // For example, 50,000,000 names reserve 2,000,000,000 characters, within 2,147,483,647;
    // 60,000,000 names would not fit.
    return selectionCount * 40 <= quint64(std::numeric_limits<qint32>::max());
}

std::optional<QString> selectedNamesText(const Catalogue &store, const std::function<void(quint32 position)> &progress)
{
    // A QString holds at most about 2^30 characters.
    constexpr int maxCharacters = (1 << 30) - 64;
    QString names;
    // Reserves 40 characters per name but at most 2^26, so a large selection grows the text as it
    // goes instead of reserving it all at once.
    names.reserve(int(std::min<quint64>(quint64(store.selectionCount) * 40, 1 << 26)));
    for (quint32 i = 0; i < store.selectionCount; ++i) {
        // Reported at positions 0, 4096, 8192 and so on.
        if (progress && (i & 4095) == 0)
            progress(i);
        const FileRecord &record = store.fileRecords[store.selectionList[i]];
        if (record.isPlaceholder())
            continue;
        const QString name = store.texts.name(record);
        // Greater-or-equal leaves room for the line feed added after the name.
        if (name.size() >= maxCharacters - names.size())
            return std::nullopt;
        names += name;
        names += QLatin1Char('\n');
    }
    return names;
}
