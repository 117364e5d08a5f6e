#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

class QThread;

// Faults in the pages of blocks about to be filled on other threads, while
// the caller starts filling them: clearing fresh pages is a large part of
// loading a big catalogue, and this spreads it over the cores. The pages'
// contents never change, so the caller may write them at the same time.
// Waits for its threads when destroyed.
class PagePopulation
{
public:
    struct Block
    {
        void *start;
        quint64 bytes;
    };

    PagePopulation(const std::vector<Block> &blocks, int threads);
    ~PagePopulation();
    PagePopulation(const PagePopulation &) = delete;
    PagePopulation &operator=(const PagePopulation &) = delete;

private:
    struct Piece
    {
        char *start;
        quint64 bytes;
    };

    void populate();

    std::vector<Piece> pieces;
    std::atomic<size_t> nextPiece{0};
    std::vector<std::unique_ptr<QThread>> workers;
};
