#pragma once

#include "catalog/store/catalogStore.h"
#include "catalog/store/catalogueEvents.h"

#include <QList>
#include <QStringList>

// Follows a catalogue for as long as it lives, in place of a document, and
// writes down what the catalogue tells its follower.
class EventsRecorder final : private CatalogueEvents
{
public:
    explicit EventsRecorder(Catalogue &followed)
        : catalogue(followed)
    {
        catalogue.follower.set(this);
    }
    ~EventsRecorder() { catalogue.follower.set(nullptr); }
    EventsRecorder(const EventsRecorder &) = delete;
    EventsRecorder &operator=(const EventsRecorder &) = delete;

    void clear()
    {
        eventNames.clear();
        modifiedCalls.clear();
        replacements.clear();
        volumeChanges = 0;
        busyCalls.clear();
    }

    QStringList eventNames;   // every event, in order
    QList<bool> modifiedCalls;
    QList<bool> replacements; // the newCatalogue flag of each change of the records
    int volumeChanges = 0;
    QList<bool> busyCalls;

private:
    void noteModified(bool modified) override
    {
        eventNames << QStringLiteral("modified");
        modifiedCalls << modified;
    }
    void noteRecordsChanging(bool newCatalogue) override
    {
        eventNames << QStringLiteral("recordsChanging");
        replacements << newCatalogue;
    }
    void noteVolumesChanged() override
    {
        eventNames << QStringLiteral("volumesChanged");
        ++volumeChanges;
    }
    void noteBusy(bool busy) override
    {
        eventNames << QStringLiteral("busy");
        busyCalls << busy;
    }
    void noteSelectionQueried() override { eventNames << QStringLiteral("selectionQueried"); }

    Catalogue &catalogue;
};
