#include "readers/readerContract.h"

#include "catalog/stopToken.h"

void ExtractionContext::stop() const
{
    if (stopToken)
        stopToken->request();
}

bool ExtractionContext::stopped() const
{
    return stopToken && stopToken->requested();
}
