#pragma once

#include <QtGlobal>

// How finely a load shares runs of entries out between threads: each thread
// takes at least this many bytes (1 or more) of directory or file entries.
// Below the defaults a thread costs more than it saves; fuzzing cuts the
// parts far smaller, so that a small file's entry starts are guessed and its
// parts stitched as a large file's are.
struct LoadPartSizes
{
    quint32 subdirBytes = 1u << 18;
    quint32 entryBytes = 1u << 19;
};
