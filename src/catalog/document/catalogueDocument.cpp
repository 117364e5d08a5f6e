/*
 * Wraps the catalogue as a document that tracks the file name and turns catalogue events into Qt
 * signals. It registers as the catalogue's follower, so the catalogue's note calls reach the
 * overrides here, which re-emit them. open() and close() add the signals for whole-catalogue
 * changes.
 */
#include "catalog/document/catalogueDocument.h"

#include "catalog/store/catalogStore.h"

CatalogueDocument::CatalogueDocument(Catalogue &followed, QObject *parent)
    : QObject(parent)
    , shown(followed)
{
    // The destructor clears this again, so the catalogue never calls a destroyed follower.
    shown.follower.set(this);
}

CatalogueDocument::~CatalogueDocument()
{
    shown.follower.set(nullptr);
}

bool CatalogueDocument::isModified() const
{
    return shown.databaseModified;
}

bool CatalogueDocument::open(QObject *parent, const QString &path, const LoadProgress &progress)
{
    // Reset before reading, so that only noteRecordsChanging() calls made during this load count.
    recordsChanging = false;
    const bool loaded = readCatalog(shown, parent, path, progress);
    // Saved before the reset, which readies the flag for the next load.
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
    // Sent after recordsReplaced, so views have the new records when volumes are announced.
    if (loaded)
        emit volumesChanged();
    return loaded;
}

bool CatalogueDocument::save(QObject *parent, const QString &path)
{
    QString saved = path;
    // writeCatalog() may change `saved`, for example by adding the extension, so the name comes
    // from it rather than from `path`.
    if (shown.fileRecordCount == 0 || !writeCatalog(shown, parent, saved))
        return false;
    setName(saved);
    emit editMarksCleared();
    return true;
}

void CatalogueDocument::close()
{
    // Views are warned before the records are cleared, as during a load.
    noteRecordsChanging(true);
    setName(QString());
    clearDatabase(shown);
    emit recordsReplaced(true);
    emit volumesChanged();
}

void CatalogueDocument::setName(const QString &name)
{
    // nameChanged is sent only on a real change.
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
