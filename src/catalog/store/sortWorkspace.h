#pragma once

#include <QtGlobal>

#include <array>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The large working arrays of record sorts, kept from one sort to the next:
// fresh memory costs a page fault per page on its first touch, which a sort
// of millions of records otherwise pays again every time. The catalogue holds
// one and gives it back when it is emptied; a copy starts empty.
class SortWorkspace
{
public:
    enum Array { Keys, KeyTailPlaces, Bins, Output, ArrayCount };

    SortWorkspace() = default;
    SortWorkspace(const SortWorkspace &) {} // NOLINT: the memory is not copied
    SortWorkspace &operator=(const SortWorkspace &) { return *this; }
    SortWorkspace(SortWorkspace &&) = default;
    SortWorkspace &operator=(SortWorkspace &&) = default;

    // Room for count items in one of the arrays, its contents left from the
    // last use; null when the memory is not there.
    template <typename T>
    T *room(Array which, size_t count)
    {
        static_assert(std::is_trivially_copyable<T>::value && alignof(T) <= alignof(std::max_align_t),
                      "items are kept as raw bytes");
        return static_cast<T *>(bytes(which, count * sizeof(T)));
    }

    // Byte buffers, one per slice of a sort, emptied with their room kept.
    // Throws std::bad_alloc when the memory is not there.
    std::vector<std::vector<quint8>> &sliceBytes(size_t slices);

    // Gives every array back.
    void release();

    quint64 heldBytes() const;

private:
    struct FreeBlock
    {
        void operator()(void *block) const { std::free(block); }
    };
    struct Block
    {
        Block() = default;
        Block(Block &&other) noexcept
            : start(std::move(other.start))
            , size(std::exchange(other.size, 0))
        {
        }
        Block &operator=(Block &&other) noexcept
        {
            start = std::move(other.start);
            size = std::exchange(other.size, 0);
            return *this;
        }

        std::unique_ptr<void, FreeBlock> start;
        size_t size = 0;
    };

    void *bytes(Array which, size_t size);

    std::array<Block, ArrayCount> blocks;
    std::vector<std::vector<quint8>> slices;
};
