// Editing records in the file table's cells, and copy-down.

#include "app/catalogueTableView.h"

#include "app/appSettings.h"
#include "app/fileTableModel.h"
#include "catalog/catalogFile/byteStreams.h"
#include "catalog/catalogHost.h"
#include "document/catalogueDocument.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/store/catalogStore.h"
#include "catalog/text/oneLine.h"

#include <QTableView>

namespace {

// The editable text shown in this cell of the table design, or none.
const EditableText *editableTextAt(const TableDesign &design, int designRow, int column)
{
    // Checked in this order, so a cell claimed by more than one field edits categories first, then
    // comments, then extra info.
    if (design.categoryCell().matches(designRow, column))
        return &categoryText;
    if (design.commentCell().matches(designRow, column))
        return &commentText;
    if (design.extraInfoCell().matches(designRow, column))
        return &extraInfoText;
    return nullptr;
}

} // namespace

void CatalogueTableView::cellEdited(const QModelIndex &index, const QString &edited)
{
    const TableDesign &design = settings.tableDesign.value();
    // A cell with no record behind it stores nothing.
    const FileRecord *shown = fileModel->recordAt(index);
    if (!shown)
        return;
    // The record's number is its position in the catalogue's record array, taken from the
    // pointer's distance to the array's start.
    const quint32 number = quint32(shown - catalogue.fileRecords.data());
    const FileRecord &record = *shown;
    // Each record takes design.rows() table rows: with two, table row 5 is design row 1 of the
    // page's third record.
    const int designRow = index.row() % design.rows();
    const int column = index.column();
    const QString text = oneLine(edited).trimmed();
    CatalogHost &host = catalogHost();
    // The limit counts UTF-8 bytes, not characters.
    if (text.toUtf8().size() >= InputStream::maxLineLength) {
        host.showMessage(window, CatalogHost::Icon::Warning, tr("Text too long"),
                         tr("This text is longer than a catalogue file can hold; it was not stored."));
        return;
    }
    if (const EditableText *field = editableTextAt(design, designRow, column)) {
        document.editText(number, *field, text);
    } else if (design.volumeCell().matches(designRow, column)) {
        if (text.isEmpty()) {
            host.showMessage(window, CatalogHost::Icon::Warning, tr("Illegal volume name"),
                             tr("Volume name cannot be blank"));
            return;
        }
        // Renames the volume the edited record lies on.
        document.renameVolume(record.volume, text);
    } else {
        host.showMessage(window, CatalogHost::Icon::Warning, tr("Error"),
                         tr("Only volume name, categories, comments and extra info are editable"));
    }
    // Returns the selection to single cells and keeps the edited cell current.
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setCurrentIndex(index);
}

void CatalogueTableView::copyDown()
{
    const QModelIndex current = view->currentIndex();
    const qint64 row = current.row();
    const TableDesign &design = settings.tableDesign.value();
    // Row 0 has nothing above it to copy from, and an invalid index gives -1.
    if (row <= 0)
        return;
    // With two design rows, table row 5 gives place 2 and design row 1, so the position is offset
    // + 2.
    const qint64 place = row / design.rows();
    const int designRow = int(row % design.rows());
    const qint64 position = qint64(offset) + place;
    const EditableText *field = editableTextAt(design, designRow, current.column());
    if (!field)
        return;
    // Categories come only from this page.
    const qint64 lowest = field == &categoryText ? qint64(offset) : 0;
    document.copyTextDown(*field, position, lowest);
}
