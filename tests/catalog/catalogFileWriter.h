#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// Assembles catalogue files byte by byte, in the field encodings of every
// layout, so each test can build exactly the file it needs.
class CatalogFileWriter
{
public:
    CatalogFileWriter &byte(quint8 value);
    CatalogFileWriter &u16(quint16 value);
    CatalogFileWriter &u32(quint32 value);
    CatalogFileWriter &u64(quint64 value);
    // One word holding the low 15 bits of value; bit 15 marks an archive member.
    CatalogFileWriter &shortValue(quint32 value, bool member = false);
    CatalogFileWriter &line(const QByteArray &text);
    CatalogFileWriter &raw(const QByteArray &bytes);
    // A volume name of the older layouts: 11 bytes, zero padded.
    CatalogFileWriter &name11(const QByteArray &name);
    // 13 bytes: base name in bytes 0-8, extension in bytes 9-12, zero padded.
    CatalogFileWriter &field83(const QByteArray &base, const QByteArray &extension);
    CatalogFileWriter &dosDate(int year, int month, int day);
    CatalogFileWriter &dosTime(int hour, int minute, int second);
    // "C" when a text line follows, "x" when not.
    CatalogFileWriter &marker(bool present);

    // Current layout.
    CatalogFileWriter &currentHeader(quint32 volumes, quint32 subdirs, quint32 records,
                                     const QByteArray &version = "9.3");
    CatalogFileWriter &currentVolume(const QByteArray &name, quint64 diskSize, quint64 bytesFree, quint32 files,
                                     quint32 subdirs, const QDate &indexed);
    CatalogFileWriter &currentSubdir(quint32 volume, const QByteArray &path);

    struct Record
    {
        quint16 flags = 0x08; // longName
        quint64 size = 1;
        quint32 julianDay = 2458850; // 2020-01-01
        qint32 time = 0;
        quint32 volume = 0;
        quint32 subdir = 0;
        QByteArray comment, category, extraInfo, name;
    };
    // Writes the text lines the flags announce; version1 leaves out category and extra information.
    CatalogFileWriter &currentRecord(const Record &record, bool version1 = false);

    const QByteArray &bytes() const { return data; }
    int size() const { return data.size(); }
    bool save(const QString &path) const;

private:
    QByteArray data;
};

quint16 dosDateWord(int year, int month, int day);
quint16 dosTimeWord(int hour, int minute, int second);

// Record shapes of the current layout that many tests need.
CatalogFileWriter::Record placeholderEntry(quint32 volume, quint32 subdir = 0);
CatalogFileWriter::Record fileEntry(const QByteArray &name, quint32 volume = 0, quint32 subdir = 0);
CatalogFileWriter::Record memberEntry(const QByteArray &name, quint32 volume, quint32 archive);

bool writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);
