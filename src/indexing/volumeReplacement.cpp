// The indexing window's handling of a disk whose label the catalogue holds
// already: the question, the copying of the user's texts, the old volume's removal.

#include "indexing/indexWindow.h"

#include "catalog/catalogHost.h"
#include "catalog/catalogStore.h"
#include "catalog/commentCopy.h"
#include "catalog/volumeRemoval.h"

int IndexWindow::labelExistsDialog(const QString &label)
{
    enum { Replace, ReplaceAndCopy, DontIndex };
    for (quint32 volume = 0; volume < catalogue.volumeCount; ++volume) {
        if (catalogue.volumeRecords[volume].name != label)
            continue;
        replacedVolume = volume;
        const int answer = catalogHost().askWithToolTips(
            this, CatalogHost::Icon::Question, QString(),
            tr("<html><head/><body><p>Volume label already exists in database.<p>Label is %1</p></body></html>")
                .arg(label.toHtmlEscaped()),
            {tr("Replace"), tr("Replace and copy comments"), tr("Don't index")},
            {QString(), tr("Could be slow if this disk holds a large number of files"), QString()}, DontIndex, -1);
        if (answer == Replace)
            return 1;
        if (answer == ReplaceAndCopy)
            return 2;
        if (answer == DontIndex)
            return 3;
    }
    return 0;
}

// A stopped walk leaves a partial volume: it replaces a complete one only when the user says so.
bool IndexWindow::partialVolumeReplaces()
{
    const QString label = catalogue.volumeRecords[replacedVolume].name;
    const int answer = catalogHost().ask(
        this, CatalogHost::Icon::Warning, QString(),
        tr("<html><head/><body><p>Indexing was stopped before the whole disk was read.<p>Replace the complete volume "
           "%1 in the database with this partial one?</p></body></html>")
            .arg(label.toHtmlEscaped()),
        QString(), {tr("Keep the old volume"), tr("Replace it")}, 0, 0);
    if (answer == 1) {
        log(tr("Indexing was stopped: the partial volume replaces %1").arg(label));
        return true;
    }
    log(tr("Indexing was stopped: %1 keeps its old volume, the partial one is dropped").arg(label));
    return false;
}

void IndexWindow::copyCommentsFromReplacedVolume(quint32 volume)
{
    catalogHost().detachModels();
    if (!copyComments(catalogue, volume, newVolumeFirstRecord))
        log(tr("Not enough memory to copy all comments of the replaced volume"));
    removeReplacedVolume(volume);
}

// The selection may hold numbers of records that move: the tables show
// nothing until this window closes and the selection is made again.
void IndexWindow::removeReplacedVolume(quint32 volume)
{
    catalogHost().detachModels();
    // It tells the volume lists before the arrays change.
    const RemovedEntries removed = removeVolumeAt(catalogue, volume);
    // The current disk's totals stay as they were.
    filesAtDiskStart -= removed.realFiles;
    subdirsAtDiskStart -= removed.subdirs;
}
