// The describing worker: runs the readers built on libraries we do not
// control, for the program that started it.

#include "readers/describer/describerWorker.h"

int main(int argc, char *argv[])
{
    return runDescriberWorker(argc, argv, runLibraryJob);
}
