/*
 * Lets the user build a multi-key sort by moving keys from a table of available fields to a table
 * of used keys, ordering them and flipping each key's direction. It then sorts the selection and
 * shows the time taken. Each key cell carries its field code in Qt::UserRole, negated for
 * descending. The used table's second column holds an Ascending or Descending cell cloned from two
 * template items.
 */
#include "dialogs/fullSortDialog.h"

#include "ui_fullSortDialog.h"

#include "catalog/sorts/recordComparison.h"
#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "dialogs/sortFieldNames.h"

#include <QElapsedTimer>

namespace {

// After removing row `removed` the same row is current again, or the one
// above when it was the last; the table keeps the focus.
void selectAfterRemoval(QTableWidget *table, int removed)
{
    // Example: removing row 2 of three leaves two rows, so row 1 becomes current.
    if (table->rowCount() == 0)
        return;
    table->setCurrentCell(qMin(removed, table->rowCount() - 1), 0);
    table->setFocus();
}

} // namespace

FullSortDialog::FullSortDialog(CatalogueDocument &sorted, QWidget *parent, const QColor &highlight)
    : DialogFrame(parent, QStringLiteral("FullSort"), QPoint(400, 0),
                  tableDialogKeys(KeyAction::Close, KeyAction::Ignore))
    , document(sorted)
    , ui(std::make_unique<Ui::FullSortDialog>())
    , ascendingItem(std::make_unique<QTableWidgetItem>(tr("Ascending")))
    , descendingItem(std::make_unique<QTableWidgetItem>(tr("Descending")))
{
    ui->setupUi(this);
    restoreFrameGeometry();
    ui->label_sort_time->clear();
    QTableWidget *available = ui->tableWidget_available_keys;
    for (int i = 0; i < sortFieldCount; ++i) {
        // The field code travels with the item, so moving the item between tables keeps the key.
        auto *cell = new QTableWidgetItem(tr(fieldNames[size_t(i)].name));
        cell->setData(Qt::UserRole, fieldNames[size_t(i)].key);
        available->setItem(i, 0, cell);
    }
    available->resizeColumnsToContents();
    available->setCurrentCell(0, 0);
    // An invalid colour keeps the default highlight for selected cells.
    if (highlight.isValid())
        setStyleSheet(QStringLiteral("QTableWidget::item:selected:focus {background-color: %1; border:0px;}")
                          .arg(highlight.name()));

    connect(ui->pushButton_add_key, &QPushButton::clicked, this, &FullSortDialog::slot_pushButtonAddKeyClicked);
    connect(available, &QTableWidget::cellDoubleClicked, this, &FullSortDialog::slot_pushButtonAddKeyClicked);
    connect(ui->pushButton_remove_key, &QPushButton::clicked, this,
            &FullSortDialog::slot_pushButtonRemoveKeyClicked);
    connect(ui->pushButton_move_key_up, &QPushButton::clicked, this,
            &FullSortDialog::slot_pushButtonMoveKeyUpClicked);
    connect(ui->pushButton_move_key_down, &QPushButton::clicked, this,
            &FullSortDialog::slot_pushButtonMoveKeyDownClicked);
    connect(ui->tableWidget_use_keys, &QTableWidget::cellDoubleClicked, this,
            &FullSortDialog::slot_useTableDoubleClicked);
    connect(ui->pushButton_sort, &QPushButton::clicked, this, &FullSortDialog::slot_pushButtonSortClicked);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &FullSortDialog::slot_pushButtonCloseClicked);
}

FullSortDialog::~FullSortDialog() = default;

void FullSortDialog::slot_pushButtonAddKeyClicked()
{
    QTableWidget *available = ui->tableWidget_available_keys;
    QTableWidget *used = ui->tableWidget_use_keys;
    const int row = available->currentRow();
    // Acts only while the available table has the focus and a row is current.
    if (available->rowCount() == 0 || !available->hasFocus() || row < 0)
        return;
    // takeItem hands the cell itself to the used table, so removeRow afterwards drops only the
    // emptied row.
    QTableWidgetItem *key = available->takeItem(row, 0);
    // A key that was removed while descending comes back negative; taking the absolute value makes
    // it ascending again, matching the cloned Ascending cell.
    key->setData(Qt::UserRole, qAbs(key->data(Qt::UserRole).toInt()));
    const int usedRow = used->rowCount();
    used->insertRow(usedRow);
    used->setItem(usedRow, 0, key);
    used->setItem(usedRow, 1, ascendingItem->clone());
    used->resizeColumnsToContents();
    available->removeRow(row);
    selectAfterRemoval(available, row);
}

void FullSortDialog::slot_pushButtonRemoveKeyClicked()
{
    QTableWidget *available = ui->tableWidget_available_keys;
    QTableWidget *used = ui->tableWidget_use_keys;
    const int row = used->currentRow();
    if (used->rowCount() == 0 || !used->hasFocus() || row < 0)
        return;
    const int availableRow = available->rowCount();
    available->insertRow(availableRow);
    // Only the key cell returns to the available table; removeRow discards the direction cell. The
    // code keeps its sign until the key is added again.
    available->setItem(availableRow, 0, used->takeItem(row, 0));
    available->resizeColumnsToContents();
    used->removeRow(row);
    selectAfterRemoval(used, row);
}

void FullSortDialog::moveUsedRow(int from, int to)
{
    QTableWidget *used = ui->tableWidget_use_keys;
    // Every column of the two rows is swapped, so a key keeps its direction cell.
    for (int column = 0; column < used->columnCount(); ++column) {
        QTableWidgetItem *moving = used->takeItem(from, column);
        used->setItem(from, column, used->takeItem(to, column));
        used->setItem(to, column, moving);
    }
    used->setCurrentCell(to, 0);
    used->setFocus();
}

void FullSortDialog::slot_pushButtonMoveKeyUpClicked()
{
    QTableWidget *used = ui->tableWidget_use_keys;
    const int row = used->currentRow();
    if (used->rowCount() == 0 || !used->hasFocus() || row <= 0)
        return;
    moveUsedRow(row, row - 1);
}

void FullSortDialog::slot_pushButtonMoveKeyDownClicked()
{
    QTableWidget *used = ui->tableWidget_use_keys;
    const int row = used->currentRow();
    // The last row cannot move down, just as row 0 cannot move up.
    if (used->rowCount() == 0 || !used->hasFocus() || row < 0 || row >= used->rowCount() - 1)
        return;
    moveUsedRow(row, row + 1);
}

void FullSortDialog::slot_useTableDoubleClicked(int row, int column)
{
    QTableWidget *used = ui->tableWidget_use_keys;
    // Double-clicking a key name removes the key, and double-clicking its direction flips it.
    // Example: code 5 becomes -5 and shows Descending, while -5 becomes 5 and shows Ascending.
    if (column == 0) {
        // setCurrentCell makes the clicked row the one the remove slot reads.
        used->setCurrentCell(row, 0);
        slot_pushButtonRemoveKeyClicked();
        return;
    }
    QTableWidgetItem *key = used->item(row, 0);
    const int code = key->data(Qt::UserRole).toInt();
    key->setData(Qt::UserRole, -code);
    used->setItem(row, 1, (code > 0 ? descendingItem : ascendingItem)->clone());
    used->resizeColumnsToContents();
}

void FullSortDialog::slot_pushButtonSortClicked()
{
    QTableWidget *used = ui->tableWidget_use_keys;
    // Sorting needs a non-empty selection and at least one key.
    if (document.catalogue().selectionCount == 0 || used->rowCount() == 0)
        return;
    SortProgram program;
    for (int i = 0; i < used->rowCount(); ++i) {
        const int code = used->item(i, 0)->data(Qt::UserRole).toInt();
        // The code's magnitude picks the field and its sign picks the direction, taken in table
        // order starting from the top key.
        program.append(qAbs(code), code < 0 ? -1 : 1);
    }
    QElapsedTimer timer;
    timer.start();
    document.sort(parentWidget(), program);
    // elapsed() counts milliseconds, so 1234 ms shows as 1.234 seconds, with up to six significant
    // digits.
    ui->label_sort_time->setText(tr("Sort time: %1 seconds").arg(timer.elapsed() / 1000.0, 0, 'g', 6));
}
