#pragma once

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/store/catalogStore.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/store/catalogueEvents.h"
#include "catalog/store/fileRecord.h"
#include "catalog/store/volumeOrder.h"

#include <QObject>
#include <QString>

#include <optional>

class DiskIndexer;
struct DuplicateQuery;
struct EditableText;
struct IndexOutcome;
struct IndexRequest;
struct QueryProgram;

// The catalogue the user works on, held as a document: its file name, whether it
// holds unsaved changes, opening, saving and closing it, and every change the
// windows make to it. The windows read the catalogue through catalogue() and
// change it through the operations here, indexing a disk included. What
// happens to it, whoever caused it (the indexer too, which reports through
// the catalogue's follower), reaches the views as this document's signals,
// sent from one place for each outcome.
class CatalogueDocument : public QObject, private CatalogueEvents
{
    Q_OBJECT

public:
    // Starts with no catalogue and no name.
    explicit CatalogueDocument(QObject *parent = nullptr);
    ~CatalogueDocument() override;

    const Catalogue &catalogue() const { return shown; }
    // The file the catalogue was loaded from or last saved to; empty for none.
    const QString &name() const { return fileName; }
    bool isModified() const;
    // The order the selection was last put in, by a sort or a query that sorts.
    const SortProgram &sortProgram() const { return lastSort; }

    // Loads `path`, replacing the catalogue or merging into it as the user
    // chooses; on success every record is selected and the catalogue takes
    // the file's name. Questions and errors go to the user over `parent`.
    // False when nothing was loaded.
    bool open(QObject *parent, const QString &path, const LoadProgress &progress = {});
    // Saves to `path` (".dir" added when it lacks it), which becomes the
    // name. An empty catalogue is not saved. A failed save changes nothing.
    bool save(QObject *parent, const QString &path);
    // Empties the catalogue, unsaved changes and all; it has no name then.
    void close();

    // The selection. Without a catalogue nothing changes and nothing is told.
    // Runs `program`, which marks the selection first when it reads it; the
    // seconds the query itself took, without the marking or the views' redisplay.
    double query(const QueryProgram &program);
    // The special queries; each sorts the selection as it compares records,
    // tells that it used sortProgram(), then that the selection changed.
    // False (the user told) when the sort could not run.
    bool queryDuplicates(QObject *parent, const DuplicateQuery &query);
    bool queryNotBackedUp(QObject *parent, quint32 volume, bool onlyDisplayed);
    // Every record, or every file when placeholders are hidden.
    void showAll(bool hidePlaceholders);
    void invertSelection();
    // Takes the placeholders out of the selection.
    void hidePlaceholders();
    // Sorts the selection by `program` on `threads` threads (0: as many as allowed).
    void sort(QObject *parent, const SortProgram &program, int threads = 0);
    // The sort benchmark, which asks for a redisplay when it ends: nobody is
    // told. Before each sort every record is selected, in record order, to be
    // sorted by `program`; then the selection is sorted on `threads` threads,
    // giving the seconds the sort took.
    void selectAllForTiming(const SortProgram &program);
    double sortForTiming(QObject *parent, int threads);

    // Edits; each marks the catalogue modified when it changed something.
    // A text of record `record`; false when it was the same already.
    bool editText(quint32 record, const EditableText &field, const QString &text);
    // Copies a text down to selection position `position` from the nearest
    // earlier selected record, at `lowest` or after, that has one.
    bool copyTextDown(const EditableText &field, qint64 position, qint64 lowest);
    // Renames `volume`; false when it has that name already.
    bool renameVolume(quint32 volume, const QString &name);
    // The volume list's rename: the catalogue counts as changed even when the
    // name is the same, and every record is selected again.
    void renameListedVolume(quint32 volume, const QString &name);
    // A text of the volume placeholder `record`; an empty text clears it.
    void editVolumeText(quint32 record, RecordText kind, const QString &text);
    // The volume list's copy-down into the placeholder `record`: the text of
    // the placeholder `from` when there is one; the catalogue counts as
    // changed either way.
    void copyVolumeText(quint32 record, RecordText kind, std::optional<quint32> from);
    // Removes the first volume at or after `firstVolume` named `name`; every
    // record is selected afterwards. False (the records as they were) when there is none.
    // Like the purge, it leaves showing the selection afresh to the caller.
    bool removeVolume(QObject *parent, const QString &name, quint32 firstVolume);
    // Keeps one volume of each group of equally named ones; true when any
    // went, every record selected then.
    bool purgeDuplicateVolumes(QObject *parent);
    // The order the volume list and the volume pickers show the volumes in.
    void setVolumeOrder(const VolumeOrder &order);
    // Fills `order`, with room for every volume, with the volume numbers in
    // that order (in number order when it has no direction).
    void sortVolumes(QObject *parent, quint32 *order);

    // Indexing. A catalogue without record arrays gets those of the options'
    // initial sizes; sizes it could not take are reported over `parent`, and
    // it keeps those it got.
    void sizeForIndexing(QObject *parent);
    // Indexes one disk with `indexer`; what it changes reaches the views as
    // the signals above, as it happens.
    IndexOutcome indexDisk(DiskIndexer &indexer, const IndexRequest &request);

signals:
    void modifiedChanged(bool modified);
    void nameChanged(const QString &name);
    // The record arrays change next: views must not read them until told
    // that they were replaced.
    void aboutToReplaceRecords();
    // A load (done or failed) or a close replaced the records: views show
    // them afresh from the first; newCatalogue when the catalogue is another
    // one now rather than the old one with more volumes.
    void recordsReplaced(bool newCatalogue);
    // The records may be read again where the views are: they are as they
    // were before aboutToReplaceRecords(), or volumes were removed, which
    // their remover has shown afresh when it is done.
    void recordsKept();
    // A save cleared the marks of edited texts: views show the records again where they are.
    void editMarksCleared();
    // Texts of records were edited in place: views show them again where they are.
    void textsEdited();
    void volumesChanged();
    // A long step (a sort, a query) runs until busyChanged(false).
    void busyChanged(bool busy);
    // A query replaced the selection: views lay it out afresh, while a
    // selection made otherwise (show all, invert) keeps their layout.
    void selectionQueried();
    // The selection is another one now: views show it from its first entry.
    void selectionChanged();
    // The selection was sorted by sortProgram(): views show it from its first entry.
    void selectionSorted();
    // A special query put its candidates in sortProgram()'s order; the
    // selection it leaves is told next, by selectionChanged().
    void sortProgramUsed();

private:
    void setName(const QString &name);
    void editedTexts();

    void noteModified(bool modified) override;
    void noteRecordsChanging(bool newCatalogue) override;
    void noteVolumesChanged() override;
    void noteBusy(bool busy) override;
    void noteSelectionQueried() override;

    Catalogue shown;
    QString fileName;
    SortProgram lastSort;
    // Set while a load runs, once the reader has begun to change the records.
    bool recordsChanging = false;
    bool replacingCatalogue = false;
};
