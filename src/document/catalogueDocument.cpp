/*
 * Implements the document that owns the catalogue and turns each change to it into signals for the
 * views. Most operations hand the one Catalogue held here to a free function of the catalogue
 * layer (reading, writing, queries, sorts, edits, volume removal, indexing) and then emit the
 * signal for that outcome. This object is the catalogue's follower, so changes made inside those
 * functions arrive through the note* overrides. noteRecordsChanging() records that the records are
 * about to change and announces it, and open() later turns that record into recordsReplaced().
 * Operations that change records call it before acting, so views stop reading the arrays.
 */
#include "document/catalogueDocument.h"

#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/edits/volumeRemoval.h"
#include "catalog/queries/queryDriver.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/queries/specialQueries.h"
#include "catalog/sorts/keyedRecordSort.h"
#include "catalog/sorts/volumeComparison.h"
#include "catalog/store/catalogStore.h"
#include "indexing/diskIndexer.h"

#include <QElapsedTimer>

CatalogueDocument::CatalogueDocument(QObject *parent)
    : QObject(parent)
{
    // From here on, events raised by the catalogue layer on `shown` reach the note* overrides
    // below.
    shown.follower.set(this);
}

CatalogueDocument::~CatalogueDocument()
{
    // Unhooked before the members are destroyed, so nothing raised during that teardown reaches
    // this object.
    shown.follower.set(nullptr);
}

bool CatalogueDocument::isModified() const
{
    return shown.databaseModified;
}

bool CatalogueDocument::open(QObject *parent, const QString &path, const LoadProgress &progress)
{
    // recordsChanging is set by noteRecordsChanging() only if the reader gets as far as changing
    // the records. Clearing it before and after limits that to this load, and replacingCatalogue
    // then says whether the load replaced the catalogue or merged into it.
    recordsChanging = false;
    const bool loaded = readCatalog(shown, parent, path, progress);
    const bool changed = recordsChanging;
    recordsChanging = false;
    if (loaded) {
        shown.selectAllRecords();
        setName(path);
    } else if (shown.volumeCount == 0) {
        // A catalogue still loaded keeps its own name; with none there is no name.
        setName(QString());
    }
    // Refused or cancelled before the records changed: the views show what they showed.
    if (changed)
        emit recordsReplaced(replacingCatalogue);
    // volumesChanged() is sent only after a successful load, after recordsReplaced() when both
    // apply.
    if (loaded)
        emit volumesChanged();
    return loaded;
}

bool CatalogueDocument::save(QObject *parent, const QString &path)
{
    QString saved = path;
    // An empty catalogue is refused before writing; the name taken is `saved` as it stands after
    // writeCatalog.
    if (shown.fileRecordCount == 0 || !writeCatalog(shown, parent, saved))
        return false;
    setName(saved);
    emit editMarksCleared();
    return true;
}

void CatalogueDocument::close()
{
    // Announced before clearDatabase, so views stop reading the arrays it empties; true because
    // the emptied catalogue counts as another one.
    noteRecordsChanging(true);
    setName(QString());
    clearDatabase(shown);
    emit recordsReplaced(true);
    emit volumesChanged();
}

double CatalogueDocument::query(const QueryProgram &program)
{
    if (shown.volumeCount == 0)
        return 0;
    // The selection is marked only when the program uses one of the three codes that read it.
    const bool readsSelection = program.used[PickFromSelectionCode] || program.used[AddToSelectionCode]
                                || program.used[ExcludeFromSelectionCode];
    if (readsSelection)
        shown.markSelection();
    QElapsedTimer timer;
    timer.start();
    runQuery(shown, program);
    // Milliseconds to seconds: 1500 ms gives 1.5. The signal that follows is not timed.
    const double seconds = timer.elapsed() / 1000.0;
    emit selectionChanged();
    return seconds;
}

bool CatalogueDocument::queryDuplicates(QObject *parent, const DuplicateQuery &query)
{
    if (shown.volumeCount == 0 || !::queryDuplicates(shown, parent, query))
        return false;
    // Stored before sortProgramUsed() so its receivers read, through sortProgram(), the order the
    // query put the candidates in.
    lastSort = duplicateSortProgram(query.requireSize, query.requireTime);
    emit sortProgramUsed();
    dropRemovedEntries(shown);
    emit selectionChanged();
    return true;
}

bool CatalogueDocument::queryNotBackedUp(QObject *parent, quint32 volume, bool onlyDisplayed)
{
    if (shown.volumeCount == 0 || !::queryNotBackedUp(shown, parent, volume, onlyDisplayed))
        return false;
    lastSort = notBackedUpSortProgram(volume);
    emit sortProgramUsed();
    dropRemovedEntries(shown);
    emit selectionChanged();
    return true;
}

void CatalogueDocument::showAll(bool hidePlaceholders)
{
    if (shown.volumeCount == 0)
        return;
    shown.selectAllShown(hidePlaceholders);
    emit selectionChanged();
}

void CatalogueDocument::invertSelection()
{
    ::invertSelection(shown);
    emit selectionChanged();
}

void CatalogueDocument::hidePlaceholders()
{
    // Marked first, as query() does for programs that read the selection.
    shown.markSelection();
    runQuery(shown, placeholdersOutOfSelection());
    emit selectionChanged();
}

void CatalogueDocument::sort(QObject *parent, const SortProgram &program, int threads)
{
    lastSort = program;
    sortRecords(parent, shown, lastSort, sortCollator(), shown.selectionList.data(), shown.selectionCount, threads);
    emit selectionSorted();
}

void CatalogueDocument::selectAllForTiming(const SortProgram &program)
{
    lastSort = program;
    // Every record is selected again, so each timed sort starts from the same selection.
    shown.selectAllRecords();
}

double CatalogueDocument::sortForTiming(QObject *parent, int threads)
{
    QElapsedTimer timer;
    timer.start();
    sortRecords(parent, shown, lastSort, sortCollator(), shown.selectionList.data(), shown.selectionCount, threads);
    // Uses nanoseconds where query() uses whole milliseconds: 250000000 ns gives 0.25 s.
    return double(timer.nsecsElapsed()) / 1e9;
}

bool CatalogueDocument::editText(quint32 record, const EditableText &field, const QString &text)
{
    // An out-of-range record is refused like an unchanged text: no mark and no signal.
    if (record >= shown.fileRecordCount || !storeText(shown, shown.fileRecords[record], field, text))
        return false;
    editedTexts();
    return true;
}

bool CatalogueDocument::copyTextDown(const EditableText &field, qint64 position, qint64 lowest)
{
    if (!::copyTextDown(shown, field, position, lowest))
        return false;
    editedTexts();
    return true;
}

bool CatalogueDocument::renameVolume(quint32 volume, const QString &name)
{
    if (!::renameVolume(shown, volume, name))
        return false;
    setModified(shown, true);
    emit volumesChanged();
    return true;
}

void CatalogueDocument::renameListedVolume(quint32 volume, const QString &name)
{
    if (volume >= shown.volumeCount)
        return;
    // The same name marks the records renamed too.
    VolumeRecord &renamed = shown.volumeRecords[volume];
    renamed.name = name;
    // A volume's records run in a block from its firstFile. The loop marks them until it meets a
    // record of another volume or reaches the end of the records.
    for (quint32 r = renamed.firstFile; r < shown.fileRecordCount && shown.fileRecords[r].volume == volume; ++r)
        shown.fileRecords[r].editFlags |= FileRecord::volumeRenamed;
    setModified(shown, true);
    shown.selectAllRecords();
    // Told once the list's edit has finished, not from inside its model's setData().
    QMetaObject::invokeMethod(
        this, [this] { emit volumesChanged(); }, Qt::QueuedConnection);
}

void CatalogueDocument::editVolumeText(quint32 record, RecordText kind, const QString &text)
{
    // Picks the field whose flags match `kind`; any kind other than category and comment means the
    // extra info.
    const EditableText &field = kind == RecordText::category ? categoryText
                                : kind == RecordText::comment ? commentText
                                                              : extraInfoText;
    if (record >= shown.fileRecordCount)
        return;
    FileRecord &placeholder = shown.fileRecords[record];
    shown.texts.setText(placeholder, kind, text);
    placeholder.editFlags |= field.editFlag;
    // The presence flag follows the text, cleared for an empty text and set otherwise, while the
    // edit flag above is set either way.
    if (text.isEmpty())
        placeholder.flags &= quint16(~field.hasFlag);
    else
        placeholder.flags |= field.hasFlag;
    editedTexts();
}

void CatalogueDocument::copyVolumeText(quint32 record, RecordText kind, std::optional<quint32> from)
{
    // Without a valid source the placeholder keeps its text, but the catalogue is still marked
    // modified and textsEdited() is sent.
    if (from && *from < shown.fileRecordCount)
        editVolumeText(record, kind, shown.texts.text(shown.fileRecords[*from], kind));
    else
        editedTexts();
}

bool CatalogueDocument::removeVolume(QObject *parent, const QString &name, quint32 firstVolume)
{
    // Views stop reading before the removal. recordsKept() releases them whether or not a volume
    // went, and false says the catalogue is not a new one.
    noteRecordsChanging(false);
    const bool removed = ::removeVolume(shown, parent, name, firstVolume);
    shown.selectAllRecords();
    emit recordsKept();
    return removed;
}

bool CatalogueDocument::purgeDuplicateVolumes(QObject *parent)
{
    const quint32 before = shown.volumeCount;
    // Kept because the purge may change the order type; it is put back only when no volume was
    // removed.
    const qint32 orderType = shown.volumeOrder.type;
    noteRecordsChanging(false);
    ::purgeDuplicateVolumes(shown, parent, false);
    const bool removed = shown.volumeCount < before;
    if (removed)
        shown.selectAllRecords();
    else
        shown.volumeOrder.type = orderType; // the volumes keep the order they were shown in
    emit recordsKept();
    return removed;
}

void CatalogueDocument::setVolumeOrder(const VolumeOrder &order)
{
    shown.volumeOrder = order;
}

void CatalogueDocument::sortVolumes(QObject *parent, quint32 *order)
{
    // The identity order is written first, so an order with sign 0 leaves the volumes in number
    // order: 0, 1, 2 for three volumes.
    for (quint32 v = 0; v < shown.volumeCount; ++v)
        order[v] = v;
    if (shown.volumeOrder.sign != 0)
        ::sortVolumes(shown, parent, order, shown.volumeCount, shown.volumeOrder);
}

void CatalogueDocument::sizeForIndexing(QObject *parent)
{
    // A catalogue that already has file capacity keeps its arrays; only an unsized one gets the
    // initial sizes.
    if (shown.fileCapacity() > 0)
        return;
    // Sizes it could not take have been reported; the catalogue keeps those it got.
    [[maybe_unused]] const bool sized = initDatabase(shown, parent, Maxfiles_initial, Maxsubs_initial, Maxdisks_initial);
}

IndexOutcome CatalogueDocument::indexDisk(DiskIndexer &indexer, const IndexRequest &request)
{
    return indexer.index(shown, request);
}

void CatalogueDocument::editedTexts()
{
    setModified(shown, true);
    emit textsEdited();
}

void CatalogueDocument::setName(const QString &name)
{
    // nameChanged() is sent only on a real change, so setting the same name twice sends it once.
    if (name == fileName)
        return;
    fileName = name;
    emit nameChanged(fileName);
}

void CatalogueDocument::noteModified(bool modified)
{
    emit modifiedChanged(modified);
}

void CatalogueDocument::noteRecordsChanging(bool newCatalogue)
{
    // open() reads these two after the load to choose recordsReplaced()'s argument; close() and
    // the volume removals send their own closing signal.
    recordsChanging = true;
    replacingCatalogue = newCatalogue;
    emit aboutToReplaceRecords();
}

void CatalogueDocument::noteVolumesChanged()
{
    emit volumesChanged();
}

void CatalogueDocument::noteBusy(bool busy)
{
    emit busyChanged(busy);
}

void CatalogueDocument::noteSelectionQueried()
{
    emit selectionQueried();
}
