/*
 * Runs one library job in the current process, picking the library reader by job kind; a job value
 * outside the three known kinds ends as cannotOpen.
 */
#include "readers/describer/libraryAnswers.h"

#include "readers/media/mediaInfoDescriptions.h"
#include "readers/sevenZipListing.h"

LibraryEnd runLibraryJob(LibraryJob job, const LibraryFile &file, LibraryAnswers &answers)
{
    switch (job) {
    case LibraryJob::sevenZipListing:
        return listSevenZip(file.in, answers);
    case LibraryJob::videoDescription:
        return describeVideoWithMediaInfo(file, answers);
    case LibraryJob::soundDescription:
        return describeSoundWithMediaInfo(file, answers);
    }
    return LibraryEnd::cannotOpen;
}
