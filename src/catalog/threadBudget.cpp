/*
 * Decides how many threads a stage may use and runs work over slices of a range. The caller takes
 * slice 0 while a fresh thread is started for each other slice, and the call returns only after
 * joining them all.
 */
#include "catalog/threadBudget.h"

#include "catalog/optionValues.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace {

std::optional<int> threadCountOverride;
std::atomic<size_t> workersStarted{0};

} // namespace

int idealThreadCount()
{
    return std::max(1, threadCountOverride.value_or(QThread::idealThreadCount()));
}

void setIdealThreadCountOverride(std::optional<int> count)
{
    threadCountOverride = count;
}

int threadBudget()
{
    return std::max(1, std::min(idealThreadCount(), Max_threads.value()));
}

size_t sliceCount(size_t count, size_t minimum, int threads)
{
    // With 1,000 items, minimum 300 and 8 threads: min(8, 1000 / 300 = 3) = 3 slices, each
    // ceil(1000 / 3) = 334 long, giving [0,334), [334,668) and [668,1000).
    return std::max<size_t>(1, std::min<size_t>(size_t(std::max(threads, 1)), count / std::max<size_t>(minimum, 1)));
}

size_t sliceLength(size_t count, size_t minimum, int threads)
{
    const size_t slices = sliceCount(count, minimum, threads);
    return std::max<size_t>(1, (count + slices - 1) / slices);
}

size_t runInSlices(size_t count, size_t minimum, const std::function<void(size_t, size_t, size_t)> &work, int threads)
{
    const size_t slices = sliceCount(count, minimum, threads);
    const size_t perSlice = sliceLength(count, minimum, threads);
    const auto run = [&](size_t slice) {
        const size_t begin = std::min(count, slice * perSlice);
        work(slice, begin, std::min(count, begin + perSlice));
    };
    std::vector<std::unique_ptr<QThread>> workers;
    for (size_t slice = 1; slice < slices; ++slice) {
        try {
            workers.emplace_back(QThread::create(run, slice));
            workers.back()->start();
            ++workersStarted;
        } catch (const std::bad_alloc &) {
            run(slice);
        }
    }
    run(0);
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->wait();
    return slices;
}

size_t sliceWorkersStarted()
{
    return workersStarted;
}
