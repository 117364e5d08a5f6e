#pragma once

#include <cstddef>

// Has the kernel map the pages holding [bytes, bytes + size) for writing in
// one call, rather than in a fault per page at the first write: on a virtual
// machine each fault costs several times the mapping. The bytes are not
// changed, so other threads may be writing them meanwhile. Does nothing
// for a few pages, nor where the kernel cannot (before Linux 5.14).
void mapForWriting(const void *bytes, size_t size);
