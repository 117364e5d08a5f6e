#pragma once

#include "catalog/queries/queryProgram.h"

#include <QDateTime>

#include <array>
#include <optional>

// A unit of the range query's size bounds.
struct SizeUnit
{
    const char *text;
    quint64 multiplier;
};

// In the order the size unit lists show them; the index is the unit's id.
extern const std::array<SizeUnit, 7> sizeUnits;

// Bytes of `count` units of the unit at `unitIndex`; bytes for an unknown index.
quint64 sizeInBytes(quint32 count, int unitIndex);

// The bounds a range query sets; an absent bound is not tested. All are inclusive.
struct RangeBounds
{
    std::optional<quint32> diskNumberFrom;
    std::optional<quint32> diskNumberTo;
    std::optional<QDateTime> earliest;
    std::optional<QDateTime> latest;
    std::optional<quint64> minSize;
    std::optional<quint64> maxSize;
};

// Why a range query could keep nothing, checked before it runs.
enum class RangeProblem { None, DiskNumbers, Dates, Sizes };

// The first pair of bounds whose lower limit lies above its upper one. Dates
// are compared with their time of day, although the query tests only the day.
RangeProblem rangeProblem(const RangeBounds &bounds);

// The bounds as must-pass codes, after the selection mode's code (0 for a new
// selection, else PickFromSelectionCode, AddToSelectionCode or ExcludeFromSelectionCode).
QueryProgram rangeQueryProgram(const RangeBounds &bounds, int selectionMode, bool hidePlaceholders);
