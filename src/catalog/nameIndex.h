#pragma once

#include <QtGlobal>

#include <memory>
#include <utility>
#include <vector>

struct Catalogue;

// Makes elements without setting them, so a vector of bytes about to be
// overwritten costs no pass of zeros and takes its page faults on the
// threads that fill it.
template <typename T>
struct UninitialisedAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    template <typename U>
    void construct(U *place)
    {
        ::new (static_cast<void *>(place)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U *place, Arguments &&...arguments)
    {
        ::new (static_cast<void *>(place)) U(std::forward<Arguments>(arguments)...);
    }
};

// Every record's name, case-folded and encoded as UTF-8, packed one after
// another. A name query then streams through a few bytes per record instead
// of each record and its separately allocated text, which is what limits a
// query on many cores. Rebuilt when the records changed since it was built.
class NameIndex
{
public:
    // Brings the index up to date with the records of `store`, the catalogue
    // that holds it; false when the memory for it is not there (queries then
    // read the records' own names).
    bool update(const Catalogue &store);

    const char *name(quint32 record) const { return bytes.data() + starts[record]; }
    int length(quint32 record) const { return int(starts[record + 1] - starts[record]); }
    // All names as one text, and where each one starts in it.
    const char *data() const { return bytes.data(); }
    quint64 byteCount() const { return bytes.size(); }
    quint32 start(quint32 record) const { return starts[record]; }
    // The record at or after `from` whose name holds byte `offset`.
    quint32 recordAt(quint64 offset, quint32 from) const;

private:
    std::vector<char, UninitialisedAllocator<char>> bytes;
    std::vector<quint32> starts; // one more than there are records
    quint64 builtGeneration = 0;
    bool built = false;
};
