#pragma once

#include "platform/writeProgress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

struct Catalogue;
struct FileRecord;

// The columns of a CSV export: the shown display fields in field order, with
// their header labels.
struct CsvColumns
{
    QVector<int> fields;
    QStringList labels;
};

// Appends one value to a CSV line: a comma unless it is the line's first
// value, then the value in double quotes with quotes inside doubled. UTF-8.
void writeCsvField(QByteArray &line, const QString &value, bool &firstField);

// The value of a display field of a record as the CSV export writes it.
QString csvFieldText(const Catalogue &store, const FileRecord &record, int field, const QString &dateFormat);

// Takes a block of CSV lines with the count of selection entries written once
// it is out; false when it could not be written.
using CsvBlockOutput = std::function<bool(const QByteArray &block, quint32 entriesDone)>;

// Makes the header line when asked, then one line per selection entry, each
// ending in CR LF, and hands them to `out` in blocks of about 64 KB. False
// when `out` failed, which ends the export.
bool writeCsvExport(const CsvBlockOutput &out, const Catalogue &store, const CsvColumns &columns, bool withHeader,
                    const QString &dateFormat);

// A CSV export into a file: a new file (or one overwritten) with the header
// line appears only when whole; appending adds lines without a header. A
// failed export leaves the file as it was (none when it was new), except
// where it had to be written in place: a named pipe or a device, or a file in
// a folder where no file can be made beside it. `progress` is told the
// entries of the selection written so far; its false stops the export.
struct CsvFileResult
{
    enum { Written, OpenFailed, WriteFailed, PartlyWritten } outcome;
    QString error; // the system's reason when opening or writing failed, or that the export was stopped
};
CsvFileResult exportCsvFile(const QString &path, bool append, const Catalogue &store, const CsvColumns &columns,
                            const QString &dateFormat, const WriteProgress &progress = {});

// The limit on the names copied at once: 40 characters reserved per name must
// stay within a signed 32-bit count.
bool selectionFitsClipboard(quint64 selectionCount);

// The names of the selected records that are not placeholders, one per line
// ending in a line feed, in selection order; none when they would not fit in
// one text. `progress` is told the position every 4,096 entries.
std::optional<QString> selectedNamesText(const Catalogue &store, const std::function<void(quint32 position)> &progress = {});
