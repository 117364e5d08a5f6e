// The volume list's edits: texts and names of volumes, copy-down, deletion
// and the duplicate purge.

#include "volumes/vollistWindow.h"

#include "ui_vollistWindow.h"

#include "volumes/volTableModel.h"
#include "catalog/catalogHost.h"
#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "catalog/collation/collators.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace {

// The edit bit and data flag of each placeholder text column.
struct TextColumn
{
    // Which of the placeholder's texts this column shows.
    RecordText kind;
    // The flag bit a source placeholder must carry before copyDown takes its text.
    quint16 present;
    quint16 edited;
};

// Maps columns 6, 7 and 8 to category, comment and extra info. Any other column gives null, which
// callers use to reject columns that hold no text.
const TextColumn *textColumn(int column)
{
    static const TextColumn columns[] = {
        {RecordText::category, FileRecord::hasCategory, FileRecord::categoryEdited},
        {RecordText::comment, FileRecord::hasComment, FileRecord::commentEdited},
        {RecordText::extraInfo, FileRecord::hasExtraInfo, FileRecord::extraInfoEdited},
    };
    return column >= 6 && column <= 8 ? &columns[column - 6] : nullptr;
}

} // namespace

// Removes only trailing whitespace: "note \t" becomes "note". Leading spaces stay, and a text of
// only spaces becomes empty.
void trimTrailingWhitespace(QString &text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
}

void VollistWindow::warnNoVolumeEntry()
{
    catalogHost().showMessage(this, CatalogHost::Icon::Warning, tr("Warning"),
                              tr("Disk does not have a <Volume> entry.  The only editable field is the volume name."));
}

// Gives the index of the volume's first file record when that record is its placeholder. Otherwise
// it shows a warning, so each refused edit shows the message.
std::optional<quint32> VollistWindow::editablePlaceholder(quint32 volume)
{
    if (volumePlaceholder(catalogue, volume))
        return catalogue.volumeRecords[volume].firstFile;
    warnNoVolumeEntry();
    return std::nullopt;
}

void VollistWindow::slot_vollistCellEdited(const QModelIndex &index, const QString &text)
{
    // The view's row is relative to the page, so the display offset is added to reach the position
    // in the whole order.
    const qint64 found = model->volumeAtPosition(quint64(index.row()) + volDisplayOffset);
    if (found >= 0) {
        const quint32 volume = quint32(found);
        if (const TextColumn *column = textColumn(index.column())) {
            if (const std::optional<quint32> record = editablePlaceholder(volume)) {
                // Text fields lose only trailing whitespace, whereas names are trimmed at both
                // ends in renameVolume.
                QString stored = text;
                trimTrailingWhitespace(stored);
                document.editVolumeText(*record, column->kind, stored);
            }
        } else if (index.column() == 0) {
            renameVolume(volume, text);
        } else {
            catalogHost().showMessage(this, CatalogHost::Icon::Critical, tr("Error"),
                                      tr("Only volume name, comment, category and extra info are editable"));
        }
    }
    // Set on every call, even when the volume was not found or the edit was refused.
    volumesChanged = true;
}

void VollistWindow::renameVolume(quint32 volume, QString text)
{
    // A name that is empty after trimming is refused, and the display is refreshed, which drops
    // the typed text.
    text = text.trimmed();
    if (text.isEmpty()) {
        catalogHost().showMessage(this, CatalogHost::Icon::Warning, tr("Blank label warning"),
                                  tr("An empty volume label is not allowed"));
        slot_updateVolDisplay(false);
        return;
    }
    // An unchanged name skips the duplicate check. The check compares through the collator, stops
    // at the first match and asks only once; answer 1 is Cancel.
    if (text != catalogue.volumeRecords[volume].name) {
        for (quint32 v = 0; v < catalogue.volumeCount; ++v) {
            if (collatorCompare(text, catalogue.volumeRecords[v].name) != 0)
                continue;
            const int answer = catalogHost().ask(
                nullptr, CatalogHost::Icon::Question, QString(),
                tr("<html><head/><body><p>New volume label already exists in database.<p>It's OK to duplicate a "
                   "label if you plan on resolving the duplication by additional renaming or by purging duplicates.  "
                   "If you leave duplicate names in the database, nothing very bad will happen, but re-indexing will "
                   "remove only the first matching name it finds.</p></body></html>"),
                QString(), {tr("Do it"), tr("Cancel")}, 0, 1);
            if (answer == 1) {
                slot_updateVolDisplay(false);
                return;
            }
            break;
        }
    }
    document.renameListedVolume(volume, text);
    slot_updateVolDisplay(false);
}

void VollistWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl+D is handled. Other keys, and any key on an empty catalogue, return without the
    // event being accepted.
    if (event->key() != Qt::Key_D || !(event->modifiers() & Qt::ControlModifier) || catalogue.fileRecordCount == 0)
        return;
    const QModelIndex current = ui->tableView->currentIndex();
    // Row 0 has no row above it on the page, and only the three text columns can be copied.
    if (current.row() <= 0 || !textColumn(current.column()))
        return;
    copyDown(current.row(), current.column());
    event->accept();
}

void VollistWindow::copyDown(int row, int column)
{
    const quint64 position = quint64(volDisplayOffset) + quint64(row);
    const qint64 target = model->volumeAtPosition(position);
    if (target < 0)
        return;
    const std::optional<quint32> record = editablePlaceholder(quint32(target));
    if (!record)
        return;
    const TextColumn &text = *textColumn(column);
    // The category comes from this page only; the other texts also from earlier pages.
    const quint64 lowest = text.kind == RecordText::category ? volDisplayOffset : 0;
    std::optional<quint32> source;
    // Walks upward from the row above and stops at the first placeholder that has the flag and
    // non-empty text; its index comes from its place in fileRecords. For a category at position 12
    // with offset 10, rows 11 and 10 are checked, and the walk stops there.
    for (quint64 earlier = position; !source && earlier-- > lowest;) {
        const qint64 volume = model->volumeAtPosition(earlier);
        const FileRecord *from = volume < 0 ? nullptr : volumePlaceholder(catalogue, quint32(volume));
        if (from && (from->flags & text.present) && !catalogue.texts.text(*from, text.kind).isEmpty())
            source = quint32(from - catalogue.fileRecords.data());
    }
    // When no source was found, an empty optional is passed.
    document.copyVolumeText(*record, text.kind, source);
    // The whole page is marked changed; the guard is there because an empty page has no cell to
    // name.
    if (model->rowCount() > 0 && model->columnCount() > 0)
        emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
}

void VollistWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QTableView *view = ui->tableView;
    // rowAt gives -1 below the last row, which disables Delete and makes the delete slot return
    // early.
    volContextRow = view->rowAt(view->viewport()->mapFromGlobal(event->globalPos()).y());
    volDeleteAction->setEnabled(volContextRow >= 0);
    QMenu menu(this);
    menu.addAction(volDeleteAction);
    menu.exec(event->globalPos());
}

void VollistWindow::slot_deleteVolumeFromContextMenu()
{
    if (volContextRow < 0)
        return;
    const quint64 position = quint64(volDisplayOffset) + quint64(volContextRow);
    const qint64 found = model->volumeAtPosition(position);
    if (found < 0)
        return;
    const quint32 volume = quint32(found);
    // The edit connections are cut while the dialog is open, and they are restored on each path
    // after this point.
    disconnectEdits();
    // The absolute position is highlighted, matching how data compares it.
    model->setVolumeHighlight(int(position));
    ui->tableView->viewport()->update();
    // The name is copied before the volume is removed, for use in both the message and
    // removeVolume.
    const QString name = catalogue.volumeRecords[volume].name;
    const int answer = catalogHost().ask(this, CatalogHost::Icon::Question, tr("Delete disk"),
                                         tr("Delete volume %1 (highlighted)?").arg(name), QString(),
                                         {tr("&Yes"), tr("&No")}, 1, 1);
    model->clearVolumeHighlight();
    ui->tableView->viewport()->update();
    // Answer 0 is the Yes button.
    if (answer == 0) {
        if (!document.removeVolume(this, name, volume))
            catalogHost().showMessage(this, CatalogHost::Icon::Critical, tr("Error"),
                                      tr("Unable to remove volume, something is seriously awry"));
        slot_updateVolDisplay(false);
        volumesChanged = true;
    }
    connectEdits();
}

void VollistWindow::slot_pushButtonPurgeClicked()
{
    // The rows now follow the purge's order, not a column's; with nothing
    // removed they keep the order the sort arrow shows.
    if (document.purgeDuplicateVolumes(this)) {
        volumesChanged = true;
        ui->tableView->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    }
    // The display is refreshed whether or not anything was purged.
    slot_updateVolDisplay(false);
}
