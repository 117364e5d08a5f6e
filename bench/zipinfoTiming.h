#pragma once

#include <QString>

// `zipinfo -1` over every ZIP archive below a directory: one run per folder
// holding any, its own wildcard naming them all, as a user listing them would.
struct ZipinfoTiming
{
    qint64 milliseconds = 0; // -1 when a run failed
    quint64 memberLines = 0;
    int archives = 0;
    int folders = 0;
};

ZipinfoTiming timeZipinfo(const QString &root);
