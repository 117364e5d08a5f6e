#pragma once

#include <QByteArray>
#include <QVector>

// ZIP archives assembled byte by byte, sound or damaged as a test needs.

struct ZipMember
{
    QByteArray name;
    QByteArray data;   // as stored: the compressed bytes
    quint64 size = 0;  // uncompressed
    int method = 0;
    int flags = 0;
    quint16 time = 0x6000; // 12:00:00
    quint16 date = 0x5A21; // 2025-01-01
    QByteArray comment;
    QByteArray extra;      // of the central header, after any ZIP64 entry
    bool streamed = false; // flag bit 3: the local header holds no sizes
    bool zip64 = false;    // 32-bit sizes and offset in a ZIP64 extra entry
    quint16 disk = 0;
};

ZipMember storedMember(const QByteArray &name, const QByteArray &data);
// Raw deflate by zlib.
ZipMember deflatedMember(const QByteArray &name, const QByteArray &data);

// The local records of the members one after another; `offsets` receives
// where each begins.
QByteArray localRecords(const QVector<ZipMember> &members, QVector<quint64> &offsets);
QByteArray centralHeader(const ZipMember &member, quint64 localOffset);
QByteArray endRecord(quint16 disk, quint16 directoryDisk, quint16 entries, quint32 directorySize,
                     quint32 directoryOffset, const QByteArray &comment);
// The ZIP64 end record and its locator, for a directory at `directoryOffset`
// and the record itself at `recordOffset`.
QByteArray zip64EndRecords(quint64 entries, quint64 directorySize, quint64 directoryOffset, quint64 recordOffset);

struct ZipArchive
{
    QVector<ZipMember> members;
    QByteArray comment;
    QByteArray prefix; // a program before the archive; offsets do not count it
    bool zip64End = false;

    QByteArray bytes() const;
};
