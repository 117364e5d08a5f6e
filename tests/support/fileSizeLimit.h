#pragma once

#include <QMetaType>

#include <csignal>
#include <utility>
#include <sys/resource.h>

// A disk that fills at an exact size, for this process's writes while this
// lives: a write past `bytes` into any file fails with EFBIG, as it would with
// ENOSPC on a full disk, without root and without a file system of its own.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved;
    void (*oldHandler)(int);
};

// Where a disk fills during a write of `total` bytes: in its first block, in
// the middle, in its last buffered bytes, or at its last byte.
enum class FillPoint { firstBlock, middle, lastBufferedBytes, lastByte };

// Every fill point, with the words a test row names it by.
inline constexpr std::pair<FillPoint, const char *> fillPoints[] = {
    {FillPoint::firstBlock, "in the first block"},
    {FillPoint::middle, "in the middle"},
    {FillPoint::lastBufferedBytes, "in the last buffered bytes"},
    {FillPoint::lastByte, "at the last byte"},
};

inline rlim_t fillLimit(FillPoint point, rlim_t total)
{
    switch (point) {
    case FillPoint::firstBlock:
        return 10;
    case FillPoint::middle:
        return total / 2;
    case FillPoint::lastBufferedBytes:
        return total - 100;
    case FillPoint::lastByte:
        return total - 1;
    }
    return 0;
}
Q_DECLARE_METATYPE(FillPoint)
