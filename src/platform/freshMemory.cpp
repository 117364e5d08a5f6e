#include "platform/freshMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void mapForWriting(const void *bytes, size_t size)
{
#ifdef MADV_POPULATE_WRITE
    if (size == 0)
        return;
    static const uintptr_t pageMask = uintptr_t(sysconf(_SC_PAGESIZE)) - 1;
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
