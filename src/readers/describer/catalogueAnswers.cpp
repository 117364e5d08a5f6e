/*
 * Takes a library's answers into the catalogue. member() appends each member as a record after the
 * file's own record, and finish() turns the job's end into the reader's result.
 */
#include "readers/describer/catalogueAnswers.h"

#include "readers/readerKit.h"

bool CatalogueAnswers::member(const LibraryMember &member)
{
    FileRecord times;
    if (member.fileTime) {
        // The FILETIME ticks are passed as their low and high 32-bit halves.
        fileTimeToLocal(times, quint32(*member.fileTime), quint32(*member.fileTime >> 32));
    } else {
        // With no time, the record gets an invalid date and a time of -1.
        times.date = QDate();
        times.time = -1;
    }
    // A failed add sets full, and returning false stops the library from sending more members.
    full = !addMemberRecord(context, "7zipadd", file.record, member.name, member.size, times.date, times.time);
    return !full;
}

ExtractResult CatalogueAnswers::finish(LibraryJob job, LibraryEnd end)
{
    // Running out of memory takes precedence over however the job ended.
    if (full)
        return endListing(context, file, Listing::outOfMemory, QString());
    if (end == LibraryEnd::cannotOpen)
        return ExtractResult::CannotOpen;
    // For description jobs, only a job that ended as done stores the description. Any other end
    // reads as CannotOpen.
    if (job != LibraryJob::sevenZipListing) {
        if (end != LibraryEnd::done)
            return ExtractResult::CannotOpen;
        setRecordExtraInfo(context, describedAs, context.catalogue.fileRecords[file.record]);
        return ExtractResult::Done;
    }
    return endListing(context, file, end == LibraryEnd::done ? Listing::done : Listing::corrupt,
                      coreText("%1%2 is corrupted or not a 7-zip archive."));
}
