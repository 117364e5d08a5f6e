#pragma once

class DirectoryWalk;
struct ExtractionContext;

// Readies `context` for a new disk in extraction `mode` (0 none, 1 as
// configured per file type, 2 everything) and has `walk` hand every file it
// records to the dispatcher, which follows `context.mode` file by file.
void extractDuringWalk(DirectoryWalk &walk, ExtractionContext &context, int mode);
