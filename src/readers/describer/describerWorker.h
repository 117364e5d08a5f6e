#pragma once

#include "readers/describer/libraryAnswers.h"

#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define KESTRAVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRAVA_ADDRESS_SANITIZER 1
#endif
#endif

// What a damaged file may make a library take before the worker gives up.
// AddressSanitizer reserves terabytes of address space for itself, so its
// builds go without the limit.
#ifdef KESTRAVA_ADDRESS_SANITIZER
constexpr quint64 describerAddressSpace = 0;
#else
constexpr quint64 describerAddressSpace = quint64(512) << 20;
#endif

using LibraryJobRunner = std::function<LibraryEnd(LibraryJob, const LibraryFile &, LibraryAnswers &)>;

// The describing worker's whole life: it limits itself, then takes one job
// at a time from the program on descriptor 3 and answers it with `run`, until
// the program closes the socket or goes. Its exit status.
//   <worker> <the program's process id>
int runDescriberWorker(int argc, char *argv[], const LibraryJobRunner &run);
