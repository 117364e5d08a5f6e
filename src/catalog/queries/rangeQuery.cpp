/*
 * Turns a range dialog's bounds into a program of must-pass codes, converts size inputs to bytes
 * through the unit table, and reports bound pairs that could keep nothing.
 */
#include "catalog/queries/rangeQuery.h"

const std::array<SizeUnit, 7> sizeUnits{{{"bytes", 1},
                                         {"KB (dec)", 1000},
                                         {"KB (bin)", 1024},
                                         {"MB (dec)", 1000000},
                                         {"MB (bin)", quint64(1) << 20},
                                         {"GB (dec)", 1000000000},
                                         {"GB (bin)", quint64(1) << 30}}};

quint64 sizeInBytes(quint32 count, int unitIndex)
{
    const bool known = unitIndex >= 0 && unitIndex < int(sizeUnits.size());
    // count is widened to quint64 before the product, so 4000 units of "GB (bin)" give 4000 × 2^30
    // bytes exactly.
    return count * (known ? sizeUnits[size_t(unitIndex)].multiplier : 1);
}

RangeProblem rangeProblem(const RangeBounds &bounds)
{
    // Checked in this order, and only the first clash is reported.
    if (bounds.diskNumberFrom && bounds.diskNumberTo && *bounds.diskNumberFrom > *bounds.diskNumberTo)
        return RangeProblem::DiskNumbers;
    if (bounds.earliest && bounds.latest && *bounds.latest < *bounds.earliest)
        return RangeProblem::Dates;
    if (bounds.minSize && bounds.maxSize && *bounds.maxSize < *bounds.minSize)
        return RangeProblem::Sizes;
    return RangeProblem::None;
}

QueryProgram rangeQueryProgram(const RangeBounds &bounds, int selectionMode, bool hidePlaceholders)
{
    QueryProgram program;
    program.hidePlaceholders = hidePlaceholders;
    if (selectionMode != 0)
        program.append(selectionMode);
    // Every bound is a must-pass code, so their order does not change the result. With no bound
    // set, the program keeps every record the selection mode lets through.
    if (bounds.diskNumberFrom) {
        program.append(DiskNumberFromCode);
        program.diskNumberFrom = *bounds.diskNumberFrom;
    }
    if (bounds.diskNumberTo) {
        program.append(DiskNumberToCode);
        program.diskNumberTo = *bounds.diskNumberTo;
    }
    if (bounds.earliest) {
        program.append(EarliestDateCode);
        program.earliest = *bounds.earliest;
    }
    if (bounds.latest) {
        program.append(LatestDateCode);
        program.latest = *bounds.latest;
    }
    if (bounds.minSize) {
        program.append(MinSizeCode);
        program.minSize = *bounds.minSize;
    }
    if (bounds.maxSize) {
        program.append(MaxSizeCode);
        program.maxSize = *bounds.maxSize;
    }
    return program;
}
