/*
 * Passes stop requests and queries to the stop token when one is set, and ends an archive listing
 * by logging a corrupt one, running events and mapping the listing to a result.
 */
#include "readers/readerContract.h"

#include "catalog/threads/stopToken.h"
#include "readers/extractionText.h"

void ExtractionContext::stop() const
{
    if (stopToken)
        stopToken->request();
}

bool ExtractionContext::stopped() const
{
    return stopToken && stopToken->requested();
}

ExtractResult endListing(ExtractionContext &context, const ReaderFile &file, Listing listing,
                         const QString &corruptLine)
{
    if (listing == Listing::corrupt)
        context.say(dirNameArg(corruptLine, file.directory, file.name));
    // Runs for every listing, after any log line.
    context.letEventsRun();
    switch (listing) {
    case Listing::corrupt:
        return ExtractResult::Corrupt;
    case Listing::outOfMemory:
        return ExtractResult::OutOfMemory;
    default:
        return ExtractResult::Done;
    }
}
