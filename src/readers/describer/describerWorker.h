#pragma once

#include "readers/describer/libraryAnswers.h"

#include <functional>

using LibraryJobRunner = std::function<LibraryEnd(LibraryJob, const LibraryFile &, LibraryAnswers &)>;

// The describing worker's whole life, within the memory cap the program
// started it with: it takes one job at a time from the program on descriptor
// 3 and answers it with `run`, until the program closes the socket or goes.
// Its exit status.
//   <worker> <the program's process id>
int runDescriberWorker(int argc, char *argv[], const LibraryJobRunner &run);
