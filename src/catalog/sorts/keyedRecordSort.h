#pragma once

#include <QtGlobal>

class QCollator;
class QObject;
struct Catalogue;
struct SortProgram;

// Sorts record numbers by a sort program, in exactly the order of
// RecordComparator and stably. Each record first gets a small number for the
// program's first key, laid out beside its record number, so most comparisons
// read one contiguous array; only equal numbers go to the full comparison.
// Without the memory for those numbers it sorts the record numbers directly.
// Returns what parallelSort returns.
bool sortRecords(QObject *parent, const Catalogue &store, const SortProgram &program, const QCollator &collator,
                 quint32 *records, quint32 count, int forcedThreads = 0);
