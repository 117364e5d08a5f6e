#pragma once

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// An array of plain entries that grows in place where the system allows
// (large blocks are remapped, not copied, so growth never holds two copies)
// and leaves new entries unset: whoever counts an entry writes it first.
template <typename T>
class RecordArray
{
    static_assert(std::is_trivially_copyable<T>::value, "entries are moved as bytes");

public:
    RecordArray() = default;
    RecordArray(const RecordArray &other)
    {
        if (!resize(other.length))
            throw std::bad_alloc();
        if (length > 0)
            std::memcpy(static_cast<void *>(items), other.items, size_t(length) * sizeof(T));
    }
    RecordArray &operator=(const RecordArray &other)
    {
        RecordArray duplicate(other);
        swap(duplicate);
        return *this;
    }
    RecordArray(RecordArray &&other) noexcept { swap(other); }
    RecordArray &operator=(RecordArray &&other) noexcept
    {
        swap(other);
        return *this;
    }
    ~RecordArray() { std::free(items); }

    quint32 size() const { return length; }
    T &operator[](quint32 i) { return items[i]; }
    const T &operator[](quint32 i) const { return items[i]; }
    T *data() { return items; }
    const T *data() const { return items; }
    T *begin() { return items; }
    T *end() { return items + length; }
    const T *begin() const { return items; }
    const T *end() const { return items + length; }

    // false when the memory is not there; the array is then unchanged.
    [[nodiscard]] bool resize(quint32 count)
    {
        if (count == 0) {
            clear();
            return true;
        }
        void *grown = std::realloc(static_cast<void *>(items), size_t(count) * sizeof(T));
        if (!grown)
            return false;
        items = static_cast<T *>(grown);
        length = count;
        return true;
    }
    void clear()
    {
        std::free(items);
        items = nullptr;
        length = 0;
    }
    void swap(RecordArray &other) noexcept
    {
        std::swap(items, other.items);
        std::swap(length, other.length);
    }

private:
    T *items = nullptr;
    quint32 length = 0;
};
