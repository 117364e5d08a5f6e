#pragma once

#include "catalog/threads/threadBudget.h"

#include <atomic>
#include <new>
#include <vector>

// Runs gatherSlice(result, begin, end) over slices of [0, count) on worker threads,
// each filling its own T; bad_alloc in any of them is thrown here.
template <typename T, typename Gather>
std::vector<T> inSlices(size_t count, size_t minimum, const Gather &gatherSlice)
{
    std::vector<T> results(sliceCount(count, minimum));
    std::atomic<bool> outOfMemory{false};
    runInSlices(count, minimum, [&](size_t slice, size_t begin, size_t end) {
        try {
            gatherSlice(results[slice], begin, end);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        }
    });
    if (outOfMemory)
        throw std::bad_alloc();
    return results;
}
