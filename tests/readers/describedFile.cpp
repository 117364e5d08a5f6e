/*
 * Runs a built-in reader over bytes or over an open device, inside a fresh ExtractionContext on
 * the shared catalogue. It collects every log line the reader emits, then reads the extra
 * information and comment texts of the record the run names. checkDescribed and checkCorrupt
 * assert the two usual outcomes, and cutLengths supplies truncation lengths.
 */
#include "describedFile.h"

#include "catalog/store/programCatalogue.h"
#include "readerRun.h"
#include "readers/readerTable.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace {

Description describeWith(const std::function<ReaderRun(ExtractionContext &)> &run,
                         const ExtractionSettings &settings = {})
{
    Description description{};
    ExtractionContext context(catalogue);
    context.settings = settings;
    // The lambda holds a reference to `description`, which is only valid because it is called
    // while `run` executes inside this function.
    context.log = [&description](const QString &line) { description.lines << line; };
    const ReaderRun done = run(context);
    description.result = done.result;
    // The run reports the index of the record it filled, and that index is used to read the
    // record's texts back from the same catalogue.
    const FileRecord &record = catalogue.fileRecords[done.record];
    description.extraInfo = catalogue.texts.text(record, RecordText::extraInfo);
    description.comment = catalogue.texts.text(record, RecordText::comment);
    return description;
}

} // namespace

Description describe(FileTypeId type, const QByteArray &bytes, const QString &name)
{
    return describeWith([&](ExtractionContext &context) {
        // The reader table is indexed by the numeric value of the file type id.
        return runReader(context, builtInReaders[size_t(type)], bytes, name);
    });
}

Description describeDevice(FileTypeId type, QIODevice &device, const QString &name,
                           const ExtractionSettings &settings)
{
    return describeWith(
        [&](ExtractionContext &context) { return runReaderOn(context, builtInReaders[size_t(type)], device, name); },
        settings);
}

void checkDescribed(FileTypeId type, const QByteArray &bytes, const QString &name, const QString &extraInfo)
{
    const Description found = describe(type, bytes, name);
    QCOMPARE(found.lines, QStringList());
    QCOMPARE(found.result, ExtractResult::Done);
    QCOMPARE(found.extraInfo, extraInfo);
}

void checkCorrupt(FileTypeId type, const QByteArray &bytes, const QString &name, const QString &corruptLine)
{
    const Description found = describe(type, bytes, name);
    QCOMPARE(found.result, ExtractResult::Corrupt);
    QCOMPARE(found.lines, QStringList{corruptLine});
    QCOMPARE(found.extraInfo, QString());
}

QList<int> cutLengths(const QByteArray &bytes, int step)
{
    QList<int> lengths;
    // Lengths step by one through 64, then by `step`, and never reach the full size. For 100 bytes
    // with step 16 this gives 0 to 64, then 80 and 96. Empty bytes give an empty list.
    for (int length = 0; length < bytes.size(); length += length < 64 ? 1 : step)
        lengths << length;
    return lengths;
}
