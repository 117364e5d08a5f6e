#pragma once

#include <QByteArray>
#include <QVector>

// ARJ archives written byte by byte for the tests.

// Members stamped 1999-03-04 05:06:08 as DOS words, or on a Unix host
// 2001-09-09 01:46:40 UTC as a Unix time.
constexpr int arjUnixHost = 2;

struct ArjMember
{
    QByteArray name;
    QByteArray data;
    QByteArray comment;
    int namePosition = 0; // where the file name begins in the stored name
    int flags = 0;
    int hostOs = 0;
};

// A main header with its comment, the stored members and the end header.
QByteArray arjOf(const QVector<ArjMember> &members, const QByteArray &archiveComment = QByteArray());
