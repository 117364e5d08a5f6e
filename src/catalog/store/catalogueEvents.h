#pragma once

// What happens to a catalogue, told to the one that follows it (its document,
// which turns it into signals for the views). A catalogue nobody follows, as
// in tests and benchmarks, tells no one.
class CatalogueEvents
{
public:
    virtual void noteModified(bool modified) = 0;
    // The record arrays are about to change under the views; newCatalogue
    // when what follows replaces the catalogue instead of adding to it.
    virtual void noteRecordsChanging(bool newCatalogue) = 0;
    // Volumes were added, renamed or removed.
    virtual void noteVolumesChanged() = 0;
    virtual void noteBusy(bool busy) = 0;
    // A query replaced the selection with what it found.
    virtual void noteSelectionQueried() = 0;

protected:
    ~CatalogueEvents() = default;
};

// The link from a catalogue to its follower. A copy of a catalogue is
// followed by no one, so that what happens to the copy never reaches the
// views of the original.
class FollowerLink
{
public:
    FollowerLink() = default;
    FollowerLink(const FollowerLink &) {}
    FollowerLink &operator=(const FollowerLink &) { return *this; }

    void set(CatalogueEvents *follower) { events = follower; }
    CatalogueEvents *get() const { return events; }

private:
    CatalogueEvents *events = nullptr;
};
