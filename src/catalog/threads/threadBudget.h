#pragma once

#include <cstddef>
#include <functional>

// The threads any stage may share its work out to: the processor count (or
// the tests' override) capped by Max_threads, at least 1. The count itself,
// idealThreadCount(), is declared beside Max_threads, whose range it sets.
int threadBudget();

// Worker threads for queries and sorts: `forced` when positive, else the
// thread budget.
int threadCount(int forced);

// Runs work(slice, begin, end) over slices of [0, count), at most `threads`
// of them, on the calling thread and on worker threads kept between calls,
// and returns when all are done; slices below minimum items are not worth a
// thread. Returns the number of slices. The work must not throw.
size_t runInSlices(size_t count, size_t minimum, const std::function<void(size_t, size_t, size_t)> &work,
                   int threads = threadBudget());

// Writes zeros over fresh memory on the thread budget, each slice's pages
// mapped in one call first (see mapForWriting()): on a virtual machine the
// first touch of a page costs more than copying it, and less when spread
// over threads.
void faultInOnEveryThread(char *bytes, size_t size);

// The number of slices runInSlices() cuts count items into, and the items of
// each but the last.
size_t sliceCount(size_t count, size_t minimum, int threads = threadBudget());
size_t sliceLength(size_t count, size_t minimum, int threads = threadBudget());

// How many slices runInSlices() has offered to worker threads so far: tests
// see from it that a budget of one keeps every stage on the calling thread.
size_t sliceWorkersStarted();
