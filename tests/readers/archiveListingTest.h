#pragma once

#include "readerRun.h"

#include <QObject>

// The base of an archive lister's test: the local times archives hold are
// read in one zone whatever the machine's, and each case starts from the
// default options and a fresh listing.
class ArchiveListingTest : public QObject, public ArchiveListing
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
};
