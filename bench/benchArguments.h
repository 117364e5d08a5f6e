#pragma once

#include <QStringList>

#include <sys/resource.h>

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
