/*
 * Fixes the time zone once for the whole run, then restores default options and an empty listing
 * before each case.
 */
#include "archiveListingTest.h"

#include "catalog/options/optionValues.h"

#include <ctime>

void ArchiveListingTest::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void ArchiveListingTest::init()
{
    setCoreOptionDefaults();
    resetListing();
}
