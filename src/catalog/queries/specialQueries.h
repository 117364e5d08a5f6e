#pragma once

#include "catalog/sorts/recordComparison.h"

#include <QDate>
#include <QtGlobal>

class QObject;
struct Catalogue;

// The queries that compare records with each other: each sorts its candidates
// so that the records to compare are neighbours, walks the sorted list once
// and marks the entries to drop with fileRecordCount (dropRemovedEntries
// takes them out). The candidates are the selection or, unless onlyDisplayed,
// every record; placeholders never take part. When the sort fails for lack of
// memory the user is told, the selection stays as it was and they return false.

struct DuplicateQuery
{
    bool keepMatches = true; // duplicates; false: unique files
    bool requireSize = false;
    bool requireTime = false;
    bool allowHour = false; // a difference of exactly one hour counts as equal time
    bool onlyDisplayed = false;
};

// Name, extension, then the required size and time before the others, so that
// records meeting every requirement sort next to each other.
SortProgram duplicateSortProgram(bool requireSize, bool requireTime);
// Name, extension, the chosen volume's records first, newest first.
SortProgram notBackedUpSortProgram(quint32 volume);

// Equal minutes and seconds (milliseconds ignored) and equal day and hour, or,
// with allowHour, hours (counted on through days) exactly one apart.
bool sameTimeWithinHour(const QDate &dayA, qint32 timeA, const QDate &dayB, qint32 timeB, bool allowHour);

// Duplicates keep the records whose name (and size and time, as required)
// matches a neighbour's in the sorted list; unique files keep the others.
// Sorting and grouping both use the duplicate collator.
bool queryDuplicates(Catalogue &catalogue, QObject *parent, const DuplicateQuery &query, int threads = 0);

// Keeps the files of `volume` that have no copy of the same name, at least as
// new to the second, on another volume.
bool queryNotBackedUp(Catalogue &catalogue, QObject *parent, quint32 volume, bool onlyDisplayed, int threads = 0);

// Removes the marked entries from the selection, keeping the others' order.
void dropRemovedEntries(Catalogue &catalogue);
