#pragma once

#include <QByteArray>
#include <QVector>

// RAR 4 and RAR 5 archives assembled byte by byte: stored members, comments,
// Unicode names and volume flags.

struct RarTestMember
{
    QByteArray name;  // RAR 4: the whole name field, a coded Unicode name included
    QByteArray data;  // stored
    quint64 size = 0; // unpacked; its high part goes into the large-size fields
    bool directory = false;
    bool unicode = false;     // RAR 4: the name field holds a Unicode name
    bool splitBefore = false; // continued from the previous volume
    bool splitAfter = false;  // continues in the next volume
    quint32 dosStamp = 0x5A216000; // 2025-01-01 12:00:00
    // RAR 5 times: none, a Unix time in the header, or a FILETIME in a time record.
    enum class Time { none, unixHeader, fileTimeRecord, unixRecord } time = Time::unixHeader;
    quint64 stamp = 1735732800; // 2025-01-01 12:00:00 UTC
};

RarTestMember rarStored(const QByteArray &name, const QByteArray &data);

struct RarTestArchive
{
    QVector<RarTestMember> members;
    QByteArray comment;
    bool compressedComment = false;
    bool commentInMainBlock = false; // RAR 4 as RAR 2 wrote it
    bool volume = false;
    bool encryptedHeaders = false;
    bool endBlock = true;

    QByteArray rar4() const;
    QByteArray rar5() const;
    // Where each block ends, for the archive last built by rar4() or rar5().
    mutable QVector<int> blockEnds;
};
