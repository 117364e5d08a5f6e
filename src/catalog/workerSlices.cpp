/*
 * Splits a range of items into contiguous slices and runs them in parallel. The calling thread
 * takes slice 0 and then waits for all the worker threads.
 */
#include "catalog/workerSlices.h"

#include <QThread>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

size_t sliceCount(size_t count, size_t minimum)
{
    return std::max<size_t>(1, std::min<size_t>(size_t(QThread::idealThreadCount()), count / std::max<size_t>(minimum, 1)));
}

size_t runInSlices(size_t count, size_t minimum, const std::function<void(size_t, size_t, size_t)> &work)
{
    const size_t slices = sliceCount(count, minimum);
    // The slice size is a ceiling division and begin is clamped, so late slices can be empty.
    // Example: 9 items in 8 slices give perSlice 2, and slice 7 gets [9, 9).
    const size_t perSlice = (count + slices - 1) / slices;
    const auto run = [&](size_t slice) {
        const size_t begin = std::min(count, slice * perSlice);
        work(slice, begin, std::min(count, begin + perSlice));
    };
    std::vector<std::unique_ptr<QThread>> workers;
    for (size_t slice = 1; slice < slices; ++slice) {
        try {
            workers.emplace_back(QThread::create(run, slice));
            workers.back()->start();
        } catch (const std::bad_alloc &) {
            // When the thread cannot be allocated, its slice runs at once on the calling thread.
            run(slice);
        }
    }
    run(0);
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->wait();
    return slices;
}
