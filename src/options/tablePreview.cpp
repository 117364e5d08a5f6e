/*
 * Draws the designer's form as a grid in a window of its own and keeps the grid's columns
 * balanced. slot_drawPreview clears the table and asks the designer to pull back a span that
 * leaves the grid. It then writes each shown field's name into every cell that field covers. Each
 * resize restarts a 100 ms timer, whose timeout balances the columns again. The window accepts a
 * close only after slot_closePreview, so a close asked for any other way is ignored.
 */
#include "options/tablePreview.h"

#include "ui_tablePreview.h"

#include "options/tableDesignDialog.h"
#include "widgets/balanceColumns.h"

#include <QCloseEvent>
#include <QTimer>

#include <algorithm>

namespace {

const QColor fieldColour(255, 204, 153);

} // namespace

TablePreview::TablePreview(TableDesignDialog *owner, QWidget *parent)
    : DialogFrame(parent, QStringLiteral("PreviewGeometry"), QPoint(0, 200),
                  tableDialogKeys(KeyAction::Ignore, KeyAction::Ignore))
    , ui(std::make_unique<Ui::TablePreview>())
    , designer(owner)
    , resizeTimer(new QTimer(this))
{
    ui->setupUi(this);
    restoreFrameGeometry();
    balancer = std::make_unique<balanceColumns>(ui->tableWidget_preview);
    connect(resizeTimer, &QTimer::timeout, this, &TablePreview::slot_resizeTimeout);
}

TablePreview::~TablePreview() = default;

void TablePreview::slot_drawPreview()
{
    // Nothing is drawn while previewReady is false, which the designer keeps while it fills its
    // form.
    if (!previewReady)
        return;
    QTableWidget *table = ui->tableWidget_preview;
    table->clearSpans();
    table->clearContents();
    // A lowered span box starts a drawing of its own.
    if (designer->shrinkSpanOutsideGrid())
        return;

    const DesignFields design = designer->formDesign();
    // Rows start at 1, so a design with no shown field still shows one empty row and no columns.
    int rows = 1;
    int columns = 0;
    for (const TableDesignField &field : design) {
        if (!field.enabled)
            continue;
        // Row and column are 0-based, so the grid must reach past the last covered cell: a field
        // at row 2 with height 3 needs 5 rows.
        rows = std::max(rows, field.row + field.height);
        columns = std::max(columns, field.column + field.width);
    }
    table->setRowCount(std::min(rows, designGridRows));
    table->setColumnCount(std::min(columns, designGridColumns));

    for (const TableDesignField &field : design) {
        if (!field.enabled)
            continue;
        for (int column = field.column; column < field.column + field.width; ++column) {
            for (int row = field.row; row < field.row + field.height; ++row)
                drawPreviewCell(row, column, field.name, field.alignment);
        }
    }
    table->resizeRowsToContents();
    balanceColumnsLater(balancer.get());
}

// A second name in a cell makes it red: two fields claim it.
void TablePreview::drawPreviewCell(int row, int column, const QString &name, int alignment)
{
    QTableWidget *table = ui->tableWidget_preview;
    if (QTableWidgetItem *item = table->item(row, column)) {
        item->setText(item->text() + QLatin1Char('\n') + name);
        item->setBackground(QBrush(Qt::red));
        item->setTextAlignment(Qt::AlignCenter);
        return;
    }
    auto *item = new QTableWidgetItem(name);
    item->setTextAlignment(alignment);
    item->setBackground(QBrush(fieldColour));
    table->setItem(row, column, item);
}

void TablePreview::slot_closePreview(bool storeGeometry)
{
    if (storeGeometry)
        storeFrameGeometry();
    // Only this path makes closeEvent accept; a close from the title bar or a key stays ignored.
    closeAllowed = true;
    close();
}

void TablePreview::slot_resizeTimeout()
{
    resizeTimer->stop();
    // Marked unbalanced, so the columns are balanced afresh for the new width even if they were
    // balanced before.
    balancer->balanced = false;
    balanceColumnsLater(balancer.get());
}

void TablePreview::closeEvent(QCloseEvent *event)
{
    if (closeAllowed)
        event->accept();
    else
        event->ignore();
}

void TablePreview::resizeEvent(QResizeEvent *event)
{
    DialogFrame::resizeEvent(event);
    // Each resize restarts the wait, so a drag balances once, 100 ms after its last step; the
    // timeout stops the timer again.
    resizeTimer->start(100);
}
