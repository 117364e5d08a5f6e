// Editing records in the file table, copy-down, and keys passed on to the table.

#include "app/mainWindow.h"

#include "ui_mainWindow.h"

#include "app/appSettings.h"
#include "app/fileTableModel.h"
#include "catalog/catalogFile/byteStreams.h"
#include "catalog/catalogHost.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/store/catalogStore.h"
#include "catalog/text/oneLine.h"
#include "widgets/eventForwarding.h"

#include <QKeyEvent>

namespace {

// The editable text shown in this cell of the table design, or none.
const EditableText *editableTextAt(const TableDesign &design, int designRow, int column)
{
    if (design.categoryCell().matches(designRow, column))
        return &categoryText;
    if (design.commentCell().matches(designRow, column))
        return &commentText;
    if (design.extraInfoCell().matches(designRow, column))
        return &extraInfoText;
    return nullptr;
}

} // namespace

void MainWindow::slot_cellEdited(const QModelIndex &index, const QString &edited)
{
    const TableDesign &design = settings.tableDesign.value();
    const FileRecord *shown = fileTableModel->recordAt(index);
    if (!shown)
        return;
    FileRecord &record = catalogue.fileRecords[quint32(shown - catalogue.fileRecords.data())];
    const int designRow = index.row() % design.rows();
    const int column = index.column();
    const QString text = oneLine(edited).trimmed();
    CatalogHost &host = catalogHost();
    if (text.toUtf8().size() >= InputStream::maxLineLength) {
        host.showMessage(this, CatalogHost::Icon::Warning, tr("Text too long"),
                         tr("This text is longer than a catalogue file can hold; it was not stored."));
        return;
    }
    if (const EditableText *field = editableTextAt(design, designRow, column)) {
        if (storeText(catalogue, record, *field, text))
            setModified(catalogue, true);
    } else if (design.volumeCell().matches(designRow, column)) {
        if (text.isEmpty()) {
            host.showMessage(this, CatalogHost::Icon::Warning, tr("Illegal volume name"),
                             tr("Volume name cannot be blank"));
            return;
        }
        if (renameVolume(catalogue, record.volume, text)) {
            setModified(catalogue, true);
            noteVolumesChanged(catalogue);
        }
    } else {
        host.showMessage(this, CatalogHost::Icon::Warning, tr("Error"),
                         tr("Only volume name, categories, comments and extra info are editable"));
    }
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectItems);
    ui->tableView->setCurrentIndex(index);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || catalogue.fileRecordCount == 0)
        return;
    switch (event->key()) {
    case Qt::Key_D:
        copyDown();
        break;
    case Qt::Key_F:
    case Qt::Key_S:
        QMetaObject::invokeMethod(this, "slot_pushButtonQueryClicked", Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

// Copies a category (from this page) or a comment or extra information (from
// anywhere before) of the nearest earlier record that has one.
void MainWindow::copyDown()
{
    const QModelIndex current = ui->tableView->currentIndex();
    const qint64 row = current.row();
    const TableDesign &design = settings.tableDesign.value();
    if (row <= 0)
        return;
    const qint64 place = row / design.rows();
    const int designRow = int(row % design.rows());
    const qint64 position = qint64(displayOffset) + place;
    const EditableText *field = editableTextAt(design, designRow, current.column());
    if (!field)
        return;
    // Categories come only from this page.
    const qint64 lowest = field == &categoryText ? qint64(displayOffset) : 0;
    if (copyTextDown(catalogue, *field, position, lowest)) {
        setModified(catalogue, true);
        fileTableModel->refreshAllCells();
    }
}

void MainWindow::slot_keyToTable(int key, int modifiers)
{
    sendKey(ui->tableView, key, modifiers);
}

void MainWindow::slot_wheelToTable(QPoint position, int delta, Qt::MouseButtons buttons,
                                   Qt::KeyboardModifiers modifiers, Qt::Orientation orientation)
{
    sendWheel(ui->tableView->viewport(), position, delta, buttons, modifiers, orientation);
}
