// Editing records in the file table, copy-down, and keys passed on to the table.

#include "app/mainWindow.h"

#include "ui_mainWindow.h"

#include "app/fileTableModel.h"
#include "catalog/byteStreams.h"
#include "catalog/catalogHost.h"
#include "catalog/oneLine.h"
#include "catalog/programCatalogue.h"
#include "options/tableDesign.h"
#include "widgets/eventForwarding.h"

#include <QKeyEvent>

namespace {

// Stores an edited text with its flags; false when it was the same already.
bool storeText(FileRecord &record, QString FileRecord::*field, quint16 hasFlag, quint16 editFlag, const QString &text)
{
    if (record.*field == text)
        return false;
    record.*field = text;
    record.editFlags |= editFlag;
    if (text.isEmpty())
        record.flags &= quint16(~hasFlag);
    else
        record.flags |= hasFlag;
    setModified(catalogue, true);
    return true;
}

} // namespace

void MainWindow::slot_cellEdited(const QModelIndex &index, const QString &edited)
{
    const FileRecord *shown = fileTableModel->recordAt(index);
    if (!shown || designRows < 1)
        return;
    FileRecord &record = catalogue.fileRecords[quint32(shown - catalogue.fileRecords.data())];
    const int designRow = index.row() % designRows;
    const int column = index.column();
    const QString text = oneLine(edited).trimmed();
    CatalogHost &host = catalogHost();
    if (text.toUtf8().size() >= InputStream::maxLineLength) {
        host.showMessage(this, CatalogHost::Icon::Warning, tr("Text too long"),
                         tr("This text is longer than a catalogue file can hold; it was not stored."));
        return;
    }
    if (categoryCell.matches(designRow, column)) {
        storeText(record, &FileRecord::category, FileRecord::hasCategory, FileRecord::categoryEdited, text);
    } else if (commentCell.matches(designRow, column)) {
        storeText(record, &FileRecord::comment, FileRecord::hasComment, FileRecord::commentEdited, text);
    } else if (extraInfoCell.matches(designRow, column)) {
        storeText(record, &FileRecord::extraInfo, FileRecord::hasExtraInfo, FileRecord::extraInfoEdited, text);
    } else if (volumeCell.matches(designRow, column)) {
        if (text.isEmpty()) {
            host.showMessage(this, CatalogHost::Icon::Warning, tr("Illegal volume name"),
                             tr("Volume name cannot be blank"));
            return;
        }
        const quint32 volume = record.volume;
        if (volume < catalogue.volumeCount && catalogue.volumeRecords[volume].name != text) {
            catalogue.volumeRecords[volume].name = text;
            for (quint32 i = catalogue.volumeRecords[volume].firstFile; i < catalogue.fileRecordCount && catalogue.fileRecords[i].volume == volume;
                 ++i)
                catalogue.fileRecords[i].editFlags |= FileRecord::volumeRenamed;
            setModified(catalogue, true);
            emit signal_diskListChanged();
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
    if (row <= 0 || designRows < 1)
        return;
    const qint64 place = row / designRows;
    const int designRow = int(row % designRows);
    const qint64 position = qint64(displayOffset) + place;
    if (position >= qint64(catalogue.selectionCount) || catalogue.selectionList[quint32(position)] >= catalogue.fileRecordCount)
        return;
    struct Field
    {
        QString FileRecord::*text;
        quint16 hasFlag;
        quint16 editFlag;
        qint64 lowest;
    };
    Field field;
    if (categoryCell.matches(designRow, current.column()))
        field = {&FileRecord::category, FileRecord::hasCategory, FileRecord::categoryEdited, qint64(displayOffset)};
    else if (commentCell.matches(designRow, current.column()))
        field = {&FileRecord::comment, FileRecord::hasComment, FileRecord::commentEdited, 0};
    else if (extraInfoCell.matches(designRow, current.column()))
        field = {&FileRecord::extraInfo, FileRecord::hasExtraInfo, FileRecord::extraInfoEdited, 0};
    else
        return;
    FileRecord &target = catalogue.fileRecords[catalogue.selectionList[quint32(position)]];
    // Signed positions: on the first page of a many-row design, p - 1 can lie before the selection.
    for (qint64 earlier = position - 1; earlier >= field.lowest; --earlier) {
        const quint32 number = catalogue.selectionList[quint32(earlier)];
        if (number >= catalogue.fileRecordCount || !(catalogue.fileRecords[number].flags & field.hasFlag))
            continue;
        target.*field.text = catalogue.fileRecords[number].*field.text;
        target.flags |= field.hasFlag;
        target.editFlags |= field.editFlag;
        setModified(catalogue, true);
        fileTableModel->refreshAllCells();
        return;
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
