#pragma once

#include <QFile>
#include <QStringList>

#include <sys/resource.h>
#include <unistd.h>

// The number at this place of the command line, or the fallback when it is missing or not a number.
inline quint32 numberArgument(const QStringList &arguments, int index, quint32 fallback)
{
    bool ok = false;
    const quint32 value = arguments.value(index).toUInt(&ok);
    return ok ? value : fallback;
}

// The most memory this process has held so far.
inline quint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return quint64(usage.ru_maxrss) * 1024;
}

// The memory this process holds now, from the kernel's page count.
inline quint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toULongLong() * quint64(sysconf(_SC_PAGESIZE)) : 0;
}
