/*
 * Decodes the entries of a catalogue file in any layout and hands each file entry's texts to a
 * TextStore without allocating anything per entry. Lines are read as views into the stream and
 * passed through canonicalUtf8, which may rewrite them into a scratch array. Texts are copied into
 * the reused EntryTexts lines because a view lasts only until the next read. Current-layout
 * entries read their fixed fields as one 26-byte block that decodeCurrentFields unpacks.
 * readFileEntry gathers the name and up to three texts, with a bit mask of those present, into one
 * setAllUtf8 call.
 */
#include "catalog/catalogFile/catalogEntries.h"

#include "catalog/catalogFile/catalogPrimitives.h"
#include "catalog/store/catalogStore.h"

#include <QtEndian>

#include <algorithm>

namespace {

quint32 readNumber(InputStream &in, const CatalogLayout &layout)
{
    return readCatalogInt(in, layout.shortNumbers);
}

// A text announced by a flag; an empty line clears the flag unless keepEmpty.
bool readFlaggedText(InputStream &in, quint16 &flags, quint16 flag, RecordText kind, bool keepEmpty, EntryTexts &texts)
{
    // A clear flag means no line follows, so nothing is consumed.
    if (!(flags & flag))
        return true;
    std::string_view line;
    if (!in.readLineView(line))
        return false;
    // The emptied text keeps its old bytes in its slot, but its bit stays out of `present`, so
    // nothing reads them.
    if (line.empty() && !keepEmpty) {
        flags &= quint16(~flag);
        return true;
    }
    // The view dies at the next read, and canonicalUtf8 may have left it in scratch, which the
    // name reuses, so the text is copied into its own slot.
    QByteArray &text = texts.lines[int(kind)];
    const std::string_view canonical = canonicalUtf8(line, texts.scratch);
    text.resize(int(canonical.size()));
    std::copy(canonical.begin(), canonical.end(), text.data());
    // Bit int(kind) marks the slot as holding this entry's text.
    texts.present |= 1u << int(kind);
    return true;
}

// A text announced by a marker byte: "C" means a line follows; 0xFF or the end
// of the data is damage; anything else means no text.
bool readMarkedText(InputStream &in, quint16 &flags, quint16 flag, RecordText kind, EntryTexts &texts)
{
    // A negative marker is the end of the data.
    const int marker = in.getByte();
    if (marker < 0 || marker == 0xFF)
        return false;
    if (marker != 'C')
        return true;
    flags |= flag;
    return readFlaggedText(in, flags, flag, kind, false, texts);
}

bool readTexts(InputStream &in, const CatalogLayout &layout, bool versionOne, quint16 &flags, EntryTexts &texts)
{
    // Marker layouts carry no extra-information text, and a version-1 catalogue has only the
    // comment.
    if (layout.markers) {
        return readMarkedText(in, flags, FileRecord::hasComment, RecordText::comment, texts)
            && (versionOne || readMarkedText(in, flags, FileRecord::hasCategory, RecordText::category, texts));
    }
    return readFlaggedText(in, flags, FileRecord::hasComment, RecordText::comment, false, texts)
        && (versionOne
            || (readFlaggedText(in, flags, FileRecord::hasCategory, RecordText::category, false, texts)
                && readFlaggedText(in, flags, FileRecord::hasExtraInfo, RecordText::extraInfo, true, texts)));
}

// The short name of the older layouts: base name in bytes 0-7 and extension in
// bytes 9-12, each ended by a zero byte when shorter.
QByteArray nameFromField83(const char *field)
{
    // The base takes at most bytes 0 to 7 and the extension bytes 9 to 12. The trip through
    // QString turns bytes that are not valid UTF-8 into replacement characters, so this name is
    // valid UTF-8 like the canonical lines.
    const QByteArray base(field, int(qstrnlen(field, 8)));
    const QByteArray extension(field + 9, int(qstrnlen(field + 9, 4)));
    return QString::fromUtf8((base + '.' + extension).left(12)).toUtf8();
}

// The fixed fields of the current layout in one read.
bool readCurrentFields(InputStream &in, quint16 &flags, FileRecord &record)
{
    // 2 bytes of flags, 8 of size, 4 each of day, time, volume and subdirectory: 26 in all.
    uchar fields[currentFieldBytes];
    if (!in.readBytes(reinterpret_cast<char *>(fields), sizeof fields))
        return false;
    decodeCurrentFields(fields, flags, record);
    return true;
}

} // namespace

void decodeCurrentFields(const uchar *fields, quint16 &flags, FileRecord &record)
{
    // The offsets 0, 2, 10, 14, 18 and 22 follow those widths; all are little-endian.
    flags = qFromLittleEndian<quint16>(fields);
    record.size = qFromLittleEndian<quint64>(fields + 2);
    record.date = QDate::fromJulianDay(qint32(qFromLittleEndian<quint32>(fields + 10)));
    const qint32 time = qint32(qFromLittleEndian<quint32>(fields + 14));
    // The time is in milliseconds since midnight; anything outside 0 to 86399999 becomes -1, no
    // time.
    record.time = time >= 0 && time < 86400000 ? time : -1;
    record.volume = qFromLittleEndian<quint32>(fields + 18);
    record.subdir = qFromLittleEndian<quint32>(fields + 22);
}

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
    if (layout.current) {
        volume.subdirs = readCatalogInt(in, false);
        volume.dateIndexed = QDate::fromJulianDay(qint32(readCatalogInt(in, false)));
    } else {
        volume.subdirs = readCatalogInt(in, true);
        volume.dateIndexed = dosDateToDate(readWordLE(in));
        // One byte is read and thrown away to keep the next field aligned.
        in.getByte();
    }
    volume.firstFile = 0;
    // None of the reads above is checked alone; a truncation anywhere leaves the stream failed,
    // and this one test catches it.
    return !in.failed();
}

bool readSubdirEntry(InputStream &in, const CatalogLayout &layout, quint32 &volume, QByteArray &scratch,
                     std::string_view &path)
{
    volume = readNumber(in, layout);
    std::string_view line;
    if (!in.readLineView(line))
        return false;
    // The result points either into the stream's buffer or into scratch.
    path = canonicalUtf8(line, scratch);
    if (!layout.current) {
        // A view still into the stream's buffer must not be changed in place, so the path is
        // copied into scratch before its backslashes become slashes.
        if (path.data() != scratch.constData())
            scratch = QByteArray(path.data(), int(path.size()));
        scratch.replace('\\', '/');
        path = std::string_view(scratch.constData(), size_t(scratch.size()));
    }
    return true;
}

bool readFileEntry(InputStream &in, const CatalogLayout &layout, bool versionOne, FileRecord &record, TextStore &store,
                   EntryTexts &texts)
{
    record = FileRecord();
    // Slots keep the last entry's bytes; only the bits set in `present` from here on count.
    texts.present = 0;
    quint16 flags = 0;
    // Zeroed so that the current layout, which has no 8.3 field, still gives defined bytes to the
    // placeholder test.
    char field83[13] = {};
    if (layout.current) {
        if (!readCurrentFields(in, flags, record))
            return false;
    } else {
        if (!layout.markers)
            flags = quint16(std::max(in.getByte(), 0));
        if (!in.readBytes(field83, sizeof field83))
            return false;
        if (layout.sizeBeforeDate)
            record.size = readInt64LE(in);
        record.date = dosDateToDate(readWordLE(in));
        record.time = dosTimeToTime(readWordLE(in));
        if (!layout.sizeBeforeDate)
            record.size = readCatalogInt(in, false);
        record.volume = readNumber(in, layout);
        record.subdir = readNumber(in, layout);
        // One test catches a truncation in any of the older fields, since the stream stays failed.
        if (in.failed())
            return false;
    }
    // A stored volume of 0x80000003 becomes volume 3 with the archiveMember flag.
    if (record.volume & memberBit) {
        record.volume &= ~memberBit;
        flags |= FileRecord::archiveMember;
    }
    // In marker layouts, an entry outside an archive whose 8.3 field starts with a zero byte is a
    // placeholder.
    if (layout.markers && !(flags & FileRecord::archiveMember) && field83[0] == 0)
        flags |= FileRecord::placeholder;

    if (!readTexts(in, layout, versionOne, flags, texts))
        return false;
    // Version 1 has no such texts, so stray bits in the stored flag word must not claim them.
    if (versionOne)
        flags &= quint16(~(FileRecord::hasCategory | FileRecord::hasExtraInfo));

    std::string_view name;
    if ((flags & FileRecord::longName) && !layout.markers) {
        std::string_view line;
        if (!in.readLineView(line))
            return false;
        // This view lives only until the next read, and no read comes before setAllUtf8 takes it.
        // A current entry without the longName flag keeps an empty name.
        name = canonicalUtf8(line, texts.scratch);
    } else if (!layout.current) {
        // Overwrites scratch, which no earlier text still needs: those were copied into their
        // slots.
        texts.scratch = nameFromField83(field83);
        name = std::string_view(texts.scratch.constData(), size_t(texts.scratch.size()));
        flags |= FileRecord::longName;
    }
    if (texts.present == 0) {
        store.setAllUtf8(record, name, nullptr, 0);
    } else {
        // All three slots are passed, even those not filled for this entry; the `present` mask
        // tells the store which to take.
        const std::string_view lines[3] = {
            {texts.lines[0].constData(), size_t(texts.lines[0].size())},
            {texts.lines[1].constData(), size_t(texts.lines[1].size())},
            {texts.lines[2].constData(), size_t(texts.lines[2].size())},
        };
        store.setAllUtf8(record, name, lines, texts.present);
    }
    // Stored only after the texts, since reading them may set or clear text flags.
    record.flags = flags;
    // A placeholder has no date or time, whatever was stored.
    if (record.isPlaceholder()) {
        record.date = QDate();
        record.time = -1;
    }
    return true;
}
