#include "platform/availableMemory.h"

#include <QByteArray>
#include <QFile>

#include <limits>

namespace {

std::optional<quint64> memoryOverride;

// Reads "MemAvailable: <n> kB" from the kernel's memory summary.
std::optional<quint64> readMemAvailable()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key("MemAvailable:");
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine();
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const QByteArray kilobytes = line.mid(key.size()).trimmed().split(' ').value(0);
        const quint64 value = kilobytes.toULongLong(&ok);
        if (ok)
            return value * 1024;
    }
    return std::nullopt;
}

} // namespace

quint64 availableMemoryBytes()
{
    if (memoryOverride)
        return *memoryOverride;
    // Without the summary nothing can be known: let the allocation itself decide.
    return readMemAvailable().value_or(std::numeric_limits<quint64>::max());
}

bool memoryAvailableFor(quint64 bytes)
{
    return bytes <= availableMemoryBytes();
}

void setAvailableMemoryOverride(std::optional<quint64> bytes)
{
    memoryOverride = bytes;
}
