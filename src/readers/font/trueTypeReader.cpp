// TrueType fonts: the full name from the naming table.

#include "readers/readerKit.h"

#include "catalog/text/oneLine.h"

namespace {

// Byte sizes of the font's offset table, of each table directory record, and of the naming table's
// header and name records.
constexpr int offsetTableSize = 12;
constexpr int tableRecordSize = 16;
// Caps on the counts of table and name records bound the work done on a damaged file.
constexpr int maxTableRecords = 40;
constexpr int namingHeaderSize = 6;
constexpr int nameRecordSize = 12;
constexpr int maxNameRecords = 1024;
constexpr int maxNameLength = 256;
constexpr quint16 macintoshPlatform = 1;
constexpr quint16 windowsPlatform = 3;
constexpr quint16 fullNameId = 4;

// Decodes big-endian UTF-16 unit by unit, stopping at a zero unit; an odd final byte is ignored
// and surrogate pairs pass through as two units.
QString utf16BigEndian(const QByteArray &bytes)
{
    QString text;
    for (int at = 0; at + 1 < bytes.size(); at += 2) {
        const ushort unit = ushort(uchar(bytes[at]) << 8 | uchar(bytes[at + 1]));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

enum class Lookup { found, absent, corrupt };

// The full name in the naming table at `table`.
Lookup nameInTable(InputStream &in, qint64 table, QString &name)
{
    char header[namingHeaderSize];
    // The explicit size check makes sure the whole header fits, not only its start.
    if (table + namingHeaderSize > in.size() || !seekWithin(in, table) || !in.readBytes(header, namingHeaderSize))
        return Lookup::corrupt;
    // Header bytes 2-3 hold the record count, and bytes 4-5 hold the offset of the string storage
    // from the table's start.
    const int count = be16At(header + 2);
    const qint64 storage = table + be16At(header + 4);
    if (count > maxNameRecords)
        return Lookup::corrupt;
    for (int i = 0; i < count; ++i) {
        char record[nameRecordSize];
        if (!in.readBytes(record, nameRecordSize))
            return Lookup::corrupt;
        const quint16 platform = be16At(record);
        // Only full-name records (id 4) on the Macintosh and Windows platforms are taken, and the
        // first such record wins whatever its language.
        if (be16At(record + 6) != fullNameId || (platform != macintoshPlatform && platform != windowsPlatform))
            continue;
        // Name record bytes 8-9 give the string's length, and bytes 10-11 give its offset within
        // the storage.
        const int length = be16At(record + 8);
        const qint64 position = storage + be16At(record + 10);
        QByteArray bytes(length, '\0');
        if (length > maxNameLength || position + length > in.size() || !seekWithin(in, position)
            || !in.readBytes(bytes.data(), length))
            return Lookup::corrupt;
        // Windows names are decoded as UTF-16BE; Macintosh ones are read as UTF-8 up to the first
        // NUL, with trailing spaces trimmed.
        if (platform == windowsPlatform) {
            name = utf16BigEndian(bytes);
        } else {
            const int nul = bytes.indexOf('\0');
            name = QString::fromUtf8(trimTrailingSpaces(nul < 0 ? bytes : bytes.left(nul)));
        }
        return Lookup::found;
    }
    return Lookup::absent;
}

Lookup fullName(InputStream &in, QString &name)
{
    char offsetTable[offsetTableSize];
    if (!in.readBytes(offsetTable, offsetTableSize))
        return Lookup::corrupt;
    // Bytes 4-5 of the offset table hold the number of tables.
    const int tables = std::min<int>(be16At(offsetTable + 4), maxTableRecords);
    for (int i = 0; i < tables; ++i) {
        // Each record is read from its own place: a naming table looked into moved the stream.
        char record[tableRecordSize];
        if (!seekWithin(in, offsetTableSize + qint64(i) * tableRecordSize) || !in.readBytes(record, tableRecordSize))
            return Lookup::corrupt;
        // A table's tag is the first four bytes of its record.
        if (QByteArray::fromRawData(record, 4) != "name")
            continue;
        const Lookup found = nameInTable(in, be32At(record + 8), name);
        // A naming table with no full name lets the search go on to any later "name" record, while
        // a corrupt one ends it.
        if (found != Lookup::absent)
            return found;
    }
    // A font with no naming table that holds a full name counts as corrupt, so the caller reports
    // it.
    return Lookup::corrupt;
}

} // namespace

ExtractResult ttfadd(ExtractionContext &context, const ReaderFile &file)
{
    QString name;
    if (fullName(file.in, name) != Lookup::found) {
        context.say(dirNameArg(coreText("%1%2 is corrupted or not a TrueType font."), file.directory, file.name));
        return ExtractResult::Corrupt;
    }
    FileRecord &record = context.catalogue.fileRecords[file.record];
    // Names may hold line breaks; the catalogue keeps one line.
    context.catalogue.texts.setText(record, RecordText::extraInfo,
                                    oneLine(name).simplified() + coreText(" TrueType font"));
    record.flags |= FileRecord::hasExtraInfo;
    return ExtractResult::Done;
}
