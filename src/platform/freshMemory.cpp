#include "platform/freshMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void mapForWriting(const void *bytes, size_t size)
{
#ifdef MADV_POPULATE_WRITE
    static const uintptr_t pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    // A few pages cost fewer faults than the call, and are mostly mapped already.
    if (size < 16 * pageSize)
        return;
    const uintptr_t pageMask = pageSize - 1;
    // Only pages that hold some of the bytes: all of them are mapped already.
    const uintptr_t first = reinterpret_cast<uintptr_t>(bytes) & ~pageMask;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(bytes) + size + pageMask) & ~pageMask;
    // A kernel that cannot leaves the faults to the writes.
    madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)bytes;
    (void)size;
#endif
}
