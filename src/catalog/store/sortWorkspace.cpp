/*
 * Hands out the workspace's reused memory. A block big enough is returned as it stands, and a
 * smaller one is freed before a larger is asked for. A refused check or allocation leaves that
 * block empty and returns null.
 */
#include "catalog/store/sortWorkspace.h"

#include "platform/availableMemory.h"

#include <algorithm>

void *SortWorkspace::bytes(Array which, size_t size)
{
    Block &block = blocks[size_t(which)];
    // An empty array still gets an address.
    size = std::max<size_t>(size, 1);
    if (size <= block.size)
        return block.start.get();
    // The old block goes first, so growing never holds both.
    block.start.reset();
    block.size = 0;
    if (!memoryAvailableFor(size))
        return nullptr;
    block.start.reset(std::malloc(size));
    if (block.start)
        block.size = size;
    return block.start.get();
}

std::vector<std::vector<quint8>> &SortWorkspace::sliceBytes(size_t count)
{
    slices.resize(count);
    // clear() empties each buffer but keeps its capacity for the next sort.
    for (std::vector<quint8> &bytes : slices)
        bytes.clear();
    return slices;
}

void SortWorkspace::release()
{
    for (Block &block : blocks)
        block = Block();
    std::vector<std::vector<quint8>>().swap(slices);
}

quint64 SortWorkspace::heldBytes() const
{
    quint64 total = 0;
    for (const Block &block : blocks)
        total += block.size;
    // Capacity, not size: the room held, whatever the last sort wrote.
    for (const std::vector<quint8> &bytes : slices)
        total += bytes.capacity();
    return total;
}
