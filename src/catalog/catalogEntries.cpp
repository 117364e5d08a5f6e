/*
 * Decodes the volume names, volume fields, subdirectory entries and file entries of a catalogue
 * file, choosing each field's width, order and text encoding from the CatalogLayout flags.
 * readFileEntry reads the fixed fields first, then the texts through readTexts (marker bytes or
 * flag bits), then the name, either as a line or from the 8.3 field. Flags gather in a local word
 * and reach the record only at the end. Reads that are not checked one by one are caught by the
 * stream's failed state, which stays set once a read fails.
 */
#include "catalog/catalogEntries.h"

#include "catalog/catalogPrimitives.h"
#include "catalog/catalogStore.h"

#include <algorithm>

namespace {

// The number's width follows layout.shortNumbers; readCatalogInt does the decoding.
quint32 readNumber(InputStream &in, const CatalogLayout &layout)
{
    return readCatalogInt(in, layout.shortNumbers);
}

// A text announced by a flag; an empty line clears the flag unless keepEmpty.
bool readFlaggedText(InputStream &in, quint16 &flags, quint16 flag, QString &text, bool keepEmpty)
{
    // A clear flag means no line follows, so nothing is consumed.
    if (!(flags & flag))
        return true;
    QByteArray line;
    if (!readCatalogLine(in, line))
        return false;
    // With keepEmpty, an empty line keeps the flag and sets an empty text; the extra-information
    // text is read this way, so its flag survives an empty line while comment and category flags
    // do not.
    if (line.isEmpty() && !keepEmpty)
        flags &= quint16(~flag);
    else
        text = QString::fromUtf8(line);
    return true;
}

// A text announced by a marker byte: "C" means a line follows; 0xFF or the end
// of the data is damage; anything else means no text.
bool readMarkedText(InputStream &in, quint16 &flags, quint16 flag, QString &text)
{
    // A negative marker is the end of the data.
    const int marker = in.getByte();
    if (marker < 0 || marker == 0xFF)
        return false;
    if (marker != 'C')
        return true;
    // The flag is set first so that readFlaggedText reads the line; an empty line then clears it
    // again.
    flags |= flag;
    return readFlaggedText(in, flags, flag, text, false);
}

bool readTexts(InputStream &in, const CatalogLayout &layout, bool versionOne, quint16 &flags, FileRecord &record)
{
    // Marker layouts carry no extra-information text, and a version-1 catalogue has only the
    // comment.
    if (layout.markers) {
        return readMarkedText(in, flags, FileRecord::hasComment, record.comment)
            && (versionOne || readMarkedText(in, flags, FileRecord::hasCategory, record.category));
    }
    return readFlaggedText(in, flags, FileRecord::hasComment, record.comment, false)
        && (versionOne
            || (readFlaggedText(in, flags, FileRecord::hasCategory, record.category, false)
                && readFlaggedText(in, flags, FileRecord::hasExtraInfo, record.extraInfo, true)));
}

// The short name of the older layouts: base name in bytes 0-7 and extension in
// bytes 9-12, each ended by a zero byte when shorter.
QString nameFromField83(const char *field)
{
    // qstrnlen stops at 8, so a base with no zero byte takes all 8 bytes; byte 8 is skipped. A
    // base of "MAKEFILE" with an empty extension gives "MAKEFILE."; a 4-byte extension makes 13
    // characters, which left(12) cuts to 12.
    const QByteArray base(field, int(qstrnlen(field, 8)));
    const QByteArray extension(field + 9, int(qstrnlen(field + 9, 4)));
    return QString::fromUtf8((base + '.' + extension).left(12));
}

} // namespace

bool readVolumeName(InputStream &in, const CatalogLayout &layout, QString &name)
{
    QByteArray line;
    if (layout.lineVolumeNames) {
        if (!readCatalogLine(in, line))
            return false;
    } else {
        // At most 11 bytes, fewer when a line feed comes first.
        for (int c; line.size() < 11 && (c = in.getByte()) >= 0;) {
            line.append(char(c));
            if (c == '\n')
                break;
        }
        // Nothing read at all means the data ended.
        if (line.isEmpty())
            return false;
        // Bytes from the first zero byte on are padding and are dropped.
        const int zero = line.indexOf('\0');
        if (zero >= 0)
            line.truncate(zero);
    }
    name = layout.current ? QString::fromUtf8(line) : QString::fromLatin1(line).trimmed();
    return true;
}

bool readVolumeFields(InputStream &in, const CatalogLayout &layout, VolumeRecord &volume)
{
    if (layout.wideVolumeSizes) {
        volume.diskSize = readInt64LE(in);
        volume.bytesFree = readInt64LE(in);
    } else {
        volume.diskSize = readCatalogInt(in, false);
        volume.bytesFree = readCatalogInt(in, false);
    }
    volume.files = readNumber(in, layout);
    // The current layout stores the subdirectory count at full width and a Julian day; the older
    // ones store a short count, a DOS date and one byte that is read and thrown away to keep the
    // next field aligned.
    if (layout.current) {
        volume.subdirs = readCatalogInt(in, false);
        volume.dateIndexed = QDate::fromJulianDay(qint32(readCatalogInt(in, false)));
    } else {
        volume.subdirs = readCatalogInt(in, true);
        volume.dateIndexed = dosDateToDate(readWordLE(in));
        in.getByte();
    }
    // Whatever the file holds, the first file index starts at 0.
    volume.firstFile = 0;
    // None of the reads above is checked alone; a truncation anywhere leaves the stream failed,
    // and this one test catches it.
    return !in.failed();
}

bool readSubdirEntry(InputStream &in, const CatalogLayout &layout, quint32 &volume, QString &path)
{
    volume = readNumber(in, layout);
    QByteArray line;
    if (!readCatalogLine(in, line))
        return false;
    path = QString::fromUtf8(line);
    // The older layouts separate path parts with backslashes.
    if (!layout.current)
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return true;
}

bool readFileEntry(InputStream &in, const CatalogLayout &layout, bool versionOne, FileRecord &record)
{
    // Resetting first keeps any field of the previous entry from leaking into this one.
    record = FileRecord();
    quint16 flags = 0;
    // The current layout has a 16-bit flag word and the non-marker older layouts a single byte (0
    // when the data has ended); marker layouts start at 0 and gain flags from the markers.
    if (layout.current)
        flags = readWordLE(in);
    else if (!layout.markers)
        flags = quint16(std::max(in.getByte(), 0));
    // Zeroed so that the current layout, which has no 8.3 field, still gives defined bytes to the
    // placeholder test.
    char field83[13] = {};
    if (!layout.current && !in.readBytes(field83, sizeof field83))
        return false;

    if (layout.current) {
        record.size = readInt64LE(in);
        record.date = QDate::fromJulianDay(qint32(readCatalogInt(in, false)));
        const qint32 time = qint32(readCatalogInt(in, false));
        // The time is in milliseconds since midnight; anything outside 0 to 86399999 becomes -1,
        // no time.
        record.time = time >= 0 && time < 86400000 ? time : -1;
    } else {
        if (layout.sizeBeforeDate)
            record.size = readInt64LE(in);
        record.date = dosDateToDate(readWordLE(in));
        record.time = dosTimeToTime(readWordLE(in));
        if (!layout.sizeBeforeDate)
            record.size = readCatalogInt(in, false);
    }
    record.volume = readNumber(in, layout);
    record.subdir = readNumber(in, layout);
    if (in.failed())
        return false;
    // A stored volume of 0x80000003 becomes volume 3 with the archiveMember flag.
    if (record.volume & memberBit) {
        record.volume &= ~memberBit;
        flags |= FileRecord::archiveMember;
    }
    // In marker layouts, an entry outside an archive whose 8.3 field starts with a zero byte is a
    // placeholder.
    if (layout.markers && !(flags & FileRecord::archiveMember) && field83[0] == 0)
        flags |= FileRecord::placeholder;

    if (!readTexts(in, layout, versionOne, flags, record))
        return false;
    // Version 1 has no such texts, so stray bits in the stored flag word must not claim them.
    if (versionOne)
        flags &= quint16(~(FileRecord::hasCategory | FileRecord::hasExtraInfo));

    // Outside marker layouts the longName flag announces a name line. Otherwise an older layout
    // builds the name from the 8.3 field and sets longName, and a current entry without the flag
    // keeps an empty name.
    if ((flags & FileRecord::longName) && !layout.markers) {
        QByteArray line;
        if (!readCatalogLine(in, line))
            return false;
        record.name = QString::fromUtf8(line);
    } else if (!layout.current) {
        record.name = nameFromField83(field83);
        flags |= FileRecord::longName;
    }
    record.flags = flags;
    // Computed only here, once the name is final.
    record.extensionPos = extensionPosition(record.name);
    // A placeholder has no date or time, whatever was stored.
    if (record.isPlaceholder()) {
        record.date = QDate();
        record.time = -1;
    }
    return true;
}
