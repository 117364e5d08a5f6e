#include "catalog/threads/threadBudget.h"

#include "catalog/options/optionValues.h"
#include "platform/freshMemory.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

std::optional<int> threadCountOverride;
std::atomic<size_t> workersStarted{0};

} // namespace

int idealThreadCount()
{
    // Asked once: each asking reads a file of the kernel's, and every
    // stage of every load asks.
    static const int processors = QThread::idealThreadCount();
    return std::max(1, threadCountOverride.value_or(processors));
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
    return std::max<size_t>(1, std::min<size_t>(size_t(std::max(threads, 1)), count / std::max<size_t>(minimum, 1)));
}

size_t sliceLength(size_t count, size_t minimum, int threads)
{
    const size_t slices = sliceCount(count, minimum, threads);
    return std::max<size_t>(1, (count + slices - 1) / slices);
}

namespace {

// One call's slices, shared with the crew's tasks: a task may start after
// the call has returned, and then finds nothing left to take.
struct Round
{
    Round(size_t count, const std::function<void(size_t)> &slice)
        : slices(count)
        , work(&slice)
        , unfinished(count)
    {
    }

    // Runs slices not yet taken. The work lives as long as the call, which
    // waits for every slice taken: it is reached only for a slice taken.
    void takeSlices()
    {
        for (size_t slice = next++; slice < slices; slice = next++) {
            (*work)(slice);
            std::lock_guard<std::mutex> lock(mutex);
            if (--unfinished == 0)
                finished.notify_all();
        }
    }
    void waitUntilFinished()
    {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [this] { return unfinished == 0; });
    }

    const size_t slices;
    const std::function<void(size_t)> *const work;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    size_t unfinished;
};

// Threads kept between calls: a loader starts a round for every buffer of
// entries, and starting threads anew for each costs more than a small round's work.
QThreadPool &crew()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

size_t runInSlices(size_t count, size_t minimum, const std::function<void(size_t, size_t, size_t)> &work, int threads)
{
    const size_t slices = sliceCount(count, minimum, threads);
    const size_t perSlice = sliceLength(count, minimum, threads);
    const std::function<void(size_t)> run = [&](size_t slice) {
        const size_t begin = std::min(count, slice * perSlice);
        work(slice, begin, std::min(count, begin + perSlice));
    };
    if (slices == 1) {
        run(0);
        return slices;
    }
    auto round = std::make_shared<Round>(slices, run);
    QThreadPool &pool = crew();
    pool.setMaxThreadCount(std::max(pool.maxThreadCount(), int(slices - 1)));
    for (size_t helper = 1; helper < slices; ++helper) {
        // A task that cannot be made leaves its slice to the calling thread.
        try {
            pool.start(QRunnable::create([round] { round->takeSlices(); }));
            ++workersStarted;
        } catch (const std::bad_alloc &) {
            break;
        }
    }
    round->takeSlices();
    round->waitUntilFinished();
    return slices;
}

void faultInOnEveryThread(char *bytes, size_t size)
{
    // Below this many bytes a thread costs more than it saves.
    constexpr size_t leastBytesPerThread = size_t(1) << 20;
    runInSlices(size, leastBytesPerThread, [bytes](size_t, size_t first, size_t end) {
        mapForWriting(bytes + first, end - first);
        std::memset(bytes + first, 0, end - first);
    });
}

size_t sliceWorkersStarted()
{
    return workersStarted;
}

int threadCount(int forced)
{
    return forced > 0 ? forced : threadBudget();
}
