/*
 * Formats byte counts for the tables by walking a five-unit table, smallest unit first. The count
 * is divided by the divisor of the first unit whose bound it lies below, and integer division
 * truncates the result.
 */
#include "widgets/sizeFormat.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

struct Unit
{
    quint64 below; // the unit is used for counts below this
    quint64 divisor;
    const char *pattern;
};

// Example: 12,345 in decimal mode is not below 10000 but is below 4000000, so 12345 / 1000 gives
// "12 KB".
QString formatWith(quint64 bytes, const Unit (&units)[5])
{
    for (const Unit &unit : units) {
        if (bytes < unit.below)
            return tr(unit.pattern).arg(bytes / unit.divisor);
    }
    // Reached only for the largest count, ~0, which is not below its own bound.
    const Unit &largest = units[4];
    return tr(largest.pattern).arg(bytes / largest.divisor);
}

constexpr quint64 kilo = 1000;
constexpr quint64 kibi = 1024;

// Decimal kilobytes run up to 3,999 KB before switching to MB; the other units switch at ten of
// the next unit.
const Unit decimalUnits[5] = {
    {10000, 1, "%L1"},
    {4000000, kilo, "%L1 KB"},
    {10 * kilo * kilo * kilo, kilo * kilo, "%L1 MB"},
    {10 * kilo * kilo * kilo * kilo, kilo * kilo * kilo, "%L1 GB"},
    {~quint64(0), kilo * kilo * kilo * kilo, "%L1 TB"},
};

const Unit binaryUnits[5] = {
    {10 * kibi, 1, "%L1"},
    {10 * kibi * kibi, kibi, "%L1 KB"},
    {10 * kibi * kibi * kibi, kibi * kibi, "%L1 MB"},
    {10 * kibi * kibi * kibi * kibi, kibi * kibi * kibi, "%L1 GB"},
    {~quint64(0), kibi * kibi * kibi * kibi, "%L1 TB"},
};

} // namespace

QString formatSize(quint64 bytes, int mode)
{
    switch (mode) {
    case 1:
        return formatWith(bytes, decimalUnits);
    case 2:
        return formatWith(bytes, binaryUnits);
    // Any mode other than 1 or 2 shows the plain count with locale grouping.
    default:
        return tr("%L1").arg(bytes);
    }
}
