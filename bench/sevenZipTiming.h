#pragma once

#include <QString>

// `7z l` and `bsdtar -tf` over every 7z archive below a directory, one run
// per archive and tool.
struct SevenZipTiming
{
    qint64 sevenZipMilliseconds = 0; // -1 when a run failed
    qint64 bsdtarMilliseconds = 0;   // -1 when a run failed
    quint64 bsdtarLines = 0;
    int archives = 0;
};

SevenZipTiming timeSevenZipListers(const QString &root);
