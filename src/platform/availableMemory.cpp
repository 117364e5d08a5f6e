#include "platform/availableMemory.h"

#include <QByteArray>
#include <QFile>

#include <limits>

namespace {

std::optional<quint64> memoryOverride;

// Reads "MemAvailable: <n> kB" from the kernel's memory summary. Read whole:
// the summary has no size, so a file of it seems to end before it starts.
std::optional<quint64> readMemAvailable()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key("\nMemAvailable:");
    const QByteArray summary = '\n' + meminfo.readAll();
    const int at = summary.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const int from = at + key.size();
    const QByteArray kilobytes = summary.mid(from, summary.indexOf('\n', from) - from).trimmed().split(' ').value(0);
    bool ok = false;
    const quint64 value = kilobytes.toULongLong(&ok);
    return ok ? std::optional<quint64>(value * 1024) : std::nullopt;
}

// Growths below this are never refused: asking the kernel costs more than
// they do, and a machine without them is lost already.
constexpr quint64 smallGrowth = quint64(16) << 20;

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
    if (!memoryOverride && bytes < smallGrowth)
        return true;
    return bytes <= availableMemoryBytes();
}

void setAvailableMemoryOverride(std::optional<quint64> bytes)
{
    memoryOverride = bytes;
}
