/*
 * Appends fields to one growing byte array; every call returns the writer, so a chain of calls
 * lays out a file in the order it is written. Numbers are little-endian, built up from byte
 * through u16 and u32 to u64, and texts are either lines ended by a line feed or fixed fields
 * padded with zeros. The current-layout helpers combine these into a header (magic line, version
 * line, three counts), volume and directory entries, and records of 26 fixed bytes followed by one
 * line per text flag. The free functions build common record shapes and move whole byte arrays to
 * and from files.
 */
#include "catalogFileWriter.h"

#include <QFile>

CatalogFileWriter &CatalogFileWriter::byte(quint8 value)
{
    data.append(char(value));
    return *this;
}

CatalogFileWriter &CatalogFileWriter::u16(quint16 value)
{
    // Low byte first: 0x1234 is stored as 34 12.
    return byte(value & 0xFF).byte(value >> 8);
}

CatalogFileWriter &CatalogFileWriter::u32(quint32 value)
{
    // The low half goes first, then the high half; u64 below splits the same way at 32 bits.
    return u16(value & 0xFFFF).u16(value >> 16);
}

CatalogFileWriter &CatalogFileWriter::u64(quint64 value)
{
    return u32(quint32(value)).u32(quint32(value >> 32));
}

CatalogFileWriter &CatalogFileWriter::shortValue(quint32 value, bool member)
{
    // Bits above 15 are dropped: 0x12345 with member set keeps 0x2345, ORs in 0x8000 and stores
    // 0xA345.
    return u16(quint16((value & 0x7FFF) | (member ? 0x8000 : 0)));
}

CatalogFileWriter &CatalogFileWriter::line(const QByteArray &text)
{
    data.append(text);
    data.append('\n');
    return *this;
}

CatalogFileWriter &CatalogFileWriter::raw(const QByteArray &bytes)
{
    data.append(bytes);
    return *this;
}

static QByteArray padded(const QByteArray &text, int length)
{
    // Longer text is cut to length and shorter text is padded with zero bytes, so the field always
    // takes exactly length bytes.
    QByteArray out = text.left(length);
    out.append(QByteArray(length - out.size(), '\0'));
    return out;
}

CatalogFileWriter &CatalogFileWriter::name11(const QByteArray &name)
{
    return raw(padded(name, 11));
}

CatalogFileWriter &CatalogFileWriter::field83(const QByteArray &base, const QByteArray &extension)
{
    return raw(padded(base, 9)).raw(padded(extension, 4));
}

quint16 dosDateWord(int year, int month, int day)
{
    // Year counts from 1980 in bits 9 and up, month in bits 5-8, day in bits 0-4: 2001-09-15 gives
    // (21<<9)|(9<<5)|15 = 11055.
    return quint16(((year - 1980) << 9) | (month << 5) | day);
}

quint16 dosTimeWord(int hour, int minute, int second)
{
    // Seconds are halved, so an odd second loses one: 01:02:04 gives 2048 + 64 + 2 = 2114.
    return quint16((hour << 11) | (minute << 5) | (second / 2));
}

CatalogFileWriter &CatalogFileWriter::dosDate(int year, int month, int day)
{
    return u16(dosDateWord(year, month, day));
}

CatalogFileWriter &CatalogFileWriter::dosTime(int hour, int minute, int second)
{
    return u16(dosTimeWord(hour, minute, second));
}

CatalogFileWriter &CatalogFileWriter::marker(bool present)
{
    return byte(present ? 'C' : 'x');
}

CatalogFileWriter &CatalogFileWriter::currentHeader(quint32 volumes, quint32 subdirs, quint32 records,
                                                    const QByteArray &version)
{
    // With the default version this header is 8 + 4 + 12 = 24 bytes.
    return line("KSTR-Qt").line(version).u32(volumes).u32(subdirs).u32(records);
}

CatalogFileWriter &CatalogFileWriter::currentVolume(const QByteArray &name, quint64 diskSize, quint64 bytesFree,
                                                    quint32 files, quint32 subdirs, const QDate &indexed)
{
    // The indexed date is stored as its Julian day, cut to 32 bits.
    return line(name).u64(diskSize).u64(bytesFree).u32(files).u32(subdirs).u32(quint32(indexed.toJulianDay()));
}

CatalogFileWriter &CatalogFileWriter::currentSubdir(quint32 volume, const QByteArray &path)
{
    return u32(volume).line(path);
}

CatalogFileWriter &CatalogFileWriter::currentRecord(const Record &record, bool version1)
{
    // Fixed part: 2 flag bytes, 8 size bytes, then four 4-byte fields, 26 bytes in all. A negative
    // time is cast, so -1 is stored as 0xFFFFFFFF.
    u16(record.flags).u64(record.size).u32(record.julianDay).u32(quint32(record.time));
    u32(record.volume).u32(record.subdir);
    // Lines follow in this fixed order: comment, category, extra information, name, each only when
    // its flag is set.
    if (record.flags & 0x01)
        line(record.comment);
    // Version 1 writes neither line, even when the flag is set.
    if (!version1 && (record.flags & 0x02))
        line(record.category);
    if (!version1 && (record.flags & 0x20))
        line(record.extraInfo);
    if (record.flags & 0x08)
        line(record.name);
    return *this;
}

bool CatalogFileWriter::save(const QString &path) const
{
    return writeBytes(path, data);
}

CatalogFileWriter::Record placeholderEntry(quint32 volume, quint32 subdir)
{
    CatalogFileWriter::Record record;
    // 0x08 (the name flag) plus 0x04; the name is empty, so an empty name line is still written.
    record.flags = 0x0C;
    record.size = 0;
    record.julianDay = 0;
    record.volume = volume;
    record.subdir = subdir;
    return record;
}

CatalogFileWriter::Record fileEntry(const QByteArray &name, quint32 volume, quint32 subdir)
{
    CatalogFileWriter::Record record;
    record.name = name;
    record.volume = volume;
    record.subdir = subdir;
    return record;
}

CatalogFileWriter::Record memberEntry(const QByteArray &name, quint32 volume, quint32 archive)
{
    // The archive's record number travels in the subdir field, and 0x10 marks the record as a
    // member.
    CatalogFileWriter::Record record = fileEntry(name, volume, archive);
    record.flags |= 0x10;
    return record;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
