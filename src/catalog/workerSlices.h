#pragma once

#include <cstddef>
#include <functional>

// Runs work(slice, begin, end) over slices of [0, count), the first on the
// calling thread and the others on worker threads, and returns when all are
// done; slices below minimum items are not worth a thread. Returns the number
// of slices. The work must not throw.
size_t runInSlices(size_t count, size_t minimum, const std::function<void(size_t, size_t, size_t)> &work);

// The number of slices runInSlices() cuts count items into.
size_t sliceCount(size_t count, size_t minimum);
