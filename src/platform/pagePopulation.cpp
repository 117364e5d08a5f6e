#include "platform/pagePopulation.h"

#include <QThread>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

// Pieces small enough to share out, large enough that each call does real work.
constexpr quint64 pieceBytes = quint64(8) << 20;

} // namespace

PagePopulation::PagePopulation(const std::vector<Block> &blocks, int threads)
{
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    for (const Block &block : blocks) {
        // Whole pages only: the call works on page boundaries.
        const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(block.start) + page - 1) & ~(page - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block.start) + block.bytes) & ~(page - 1);
        for (std::uintptr_t at = first; at < end; at += pieceBytes)
            pieces.push_back({reinterpret_cast<char *>(at), std::min<quint64>(pieceBytes, end - at)});
    }
    if (pieces.empty())
        return;
    const int count = std::max(1, std::min<int>(threads, int(pieces.size())));
    for (int i = 0; i < count; ++i) {
        workers.emplace_back(QThread::create([this] { populate(); }));
        workers.back()->start();
    }
}

PagePopulation::~PagePopulation()
{
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->wait();
}

void PagePopulation::populate()
{
    for (size_t i; (i = nextPiece.fetch_add(1)) < pieces.size();) {
        // A kernel without the call refuses it: the pages then come as they are touched.
        if (madvise(pieces[i].start, pieces[i].bytes, MADV_POPULATE_WRITE) != 0)
            return;
    }
}
