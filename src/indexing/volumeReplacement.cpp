// The indexer's handling of a disk whose label the catalogue holds already:
// the question, the copying of the user's texts, the old volume's removal.

#include "indexing/diskIndexer.h"

#include "catalog/catalogHost.h"
#include "catalog/commentCopy/commentCopy.h"
#include "catalog/edits/volumeRemoval.h"
#include "catalog/store/catalogStore.h"

LabelAnswer DiskIndexer::labelExistsDialog(const Catalogue &catalogue, const QString &label)
{
    enum { Replace, ReplaceAndCopy, DontIndex };
    for (quint32 volume = 0; volume < catalogue.volumeCount; ++volume) {
        if (catalogue.volumeRecords[volume].name != label)
            continue;
        replacedVolume = volume;
        const int answer = catalogHost().askWithToolTips(
            parent, CatalogHost::Icon::Question, QString(),
            tr("<html><head/><body><p>Volume label already exists in database.<p>Label is %1</p></body></html>")
                .arg(label.toHtmlEscaped()),
            {tr("Replace"), tr("Replace and copy comments"), tr("Don't index")},
            {QString(), tr("Could be slow if this disk holds a large number of files"), QString()}, DontIndex, -1);
        if (answer == Replace)
            return LabelAnswer::Replace;
        if (answer == ReplaceAndCopy)
            return LabelAnswer::ReplaceAndCopy;
        if (answer == DontIndex)
            return LabelAnswer::DontIndex;
    }
    return LabelAnswer::NewLabel;
}

// A stopped walk leaves a partial volume: it replaces a complete one only when the user says so.
bool DiskIndexer::partialVolumeReplaces(const Catalogue &catalogue)
{
    const QString label = catalogue.volumeRecords[replacedVolume].name;
    const int answer = catalogHost().ask(
        parent, CatalogHost::Icon::Warning, QString(),
        tr("<html><head/><body><p>Indexing was stopped before the whole disk was read.<p>Replace the complete volume "
           "%1 in the database with this partial one?</p></body></html>")
            .arg(label.toHtmlEscaped()),
        QString(), {tr("Keep the old volume"), tr("Replace it")}, 0, 0);
    if (answer == 1) {
        say(tr("Indexing was stopped: the partial volume replaces %1").arg(label));
        return true;
    }
    say(tr("Indexing was stopped: %1 keeps its old volume, the partial one is dropped").arg(label));
    return false;
}

// The selection may hold numbers of records that move: the tables show
// nothing until the indexing window closes and the selection is made again.
void DiskIndexer::replaceVolume(Catalogue &catalogue, LabelAnswer answer, IndexOutcome &outcome)
{
    if (answer != LabelAnswer::Replace && answer != LabelAnswer::ReplaceAndCopy)
        return;
    noteRecordsChanging(catalogue, false);
    if (answer == LabelAnswer::ReplaceAndCopy && !copyComments(catalogue, replacedVolume, newVolumeFirstRecord))
        say(tr("Not enough memory to copy all comments of the replaced volume"));
    // It tells the volume lists before the arrays change.
    const RemovedEntries removed = removeVolumeAt(catalogue, replacedVolume);
    outcome.replacedFiles = removed.realFiles;
    outcome.replacedSubdirs = removed.subdirs;
}
