// The paged display of the selection in the main window's file table.

#include "app/mainWindow.h"

#include "ui_mainWindow.h"

#include "app/appSettings.h"
#include "app/fileTableModel.h"
#include "volumes/volTableModel.h"
#include "catalog/store/catalogStore.h"
#include "widgets/appearanceOptions.h"
#include "widgets/balanceColumns.h"
#include "widgets/guiOptions.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

void MainWindow::createNavigationActions()
{
    const auto make = [this](const QString &text, void (MainWindow::*slot)()) {
        QAction *action = new QAction(text, this);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    navigation.first = make(tr("Go to first record"), &MainWindow::slot_pushButtonFirstClicked);
    navigation.previous = make(tr("Go to previous group of records"), &MainWindow::slot_pushButtonPreviousClicked);
    navigation.next = make(tr("Go to next group of records"), &MainWindow::slot_pushButtonNextClicked);
    navigation.last = make(tr("Go to last group of records"), &MainWindow::slot_pushButtonLastClicked);
    navigation.fitWidth = make(tr("Auto-fit column widths"), &MainWindow::slot_pushButtonFitWidthClicked);
}

void MainWindow::slot_setTableHeaders(bool redisplay)
{
    const TableDesign &design = settings.tableDesign.value();
    std::array<QString, designGridColumns> headers;
    for (int row = 0; row < design.rows(); ++row) {
        for (const TableDesignField &field : design.fields()) {
            if (!field.enabled || field.row != row || field.column < 0 || field.column >= designGridColumns)
                continue;
            QString &header = headers[field.column];
            if (!header.isEmpty())
                header += QLatin1Char('\n');
            header += field.name;
        }
    }
    fileTableModel->buildCellGrid();
    show();
    for (int column = 0; column < design.columns(); ++column)
        fileTableModel->setHeaderData(column, Qt::Horizontal, headers[column], Qt::DisplayRole);
    ui->tableView->horizontalHeader()->setStretchLastSection(true);
    ui->tableView->verticalHeader()->setStretchLastSection(false);
    if (redisplay)
        slot_updateDisplay(true);
}

void MainWindow::slot_updateDisplay(bool goToStart)
{
    redisplayPending = false;
    updateActionStates();
    QTableView *view = ui->tableView;
    if (catalogue.fileRecordCount == 0) {
        fileTableModel->resetFileTableModel(0, 0, 0);
        fileTableModel->setHasData(false);
        volTableModel->setHasData(false);
        view->clearSpans();
        showNoDatabaseStatus();
        // Nothing to page through or fit, as with every command that needs a catalogue.
        for (QAction *action : navigation.all())
            action->setEnabled(false);
        return;
    }
    if (goToStart) {
        displayOffset = 0;
        view->horizontalHeader()->setSortIndicatorShown(false);
    }
    // An offset beyond the selection (it shrank since) shows the last page.
    if (displayOffset >= catalogue.selectionCount)
        displayOffset = catalogue.selectionCount > Max_bunch ? catalogue.selectionCount - Max_bunch : 0;
    view->verticalHeader()->setDefaultSectionSize(File_row_height);
    const quint32 end = quint32(std::min<quint64>(quint64(displayOffset) + Max_bunch, catalogue.selectionCount));
    const TableDesign &design = settings.tableDesign.value();
    fileTableModel->resetFileTableModel(int(end - displayOffset) * design.rows(), design.columns(), displayOffset);
    if (!columnBalancer->balanced)
        balanceColumnsLater(columnBalancer.get());
    navigation.first->setEnabled(displayOffset != 0);
    navigation.previous->setEnabled(displayOffset != 0);
    navigation.next->setEnabled(end < catalogue.selectionCount);
    navigation.last->setEnabled(end < catalogue.selectionCount);
    navigation.fitWidth->setEnabled(catalogue.selectionCount != 0);
    view->clearSpans();
    view->scrollToTop();
    view->setFocus();
    showPageStatus(end);
    // Once the view has taken the new rows in.
    QMetaObject::invokeMethod(this, &MainWindow::showSpans, Qt::QueuedConnection);
}

void MainWindow::showSpans()
{
    QTableView *view = ui->tableView;
    const int rowsPerRecord = settings.tableDesign.value().rows();
    const int rows = fileTableModel->rowCount();
    const int top = std::max(view->rowAt(0), 0);
    // Rows as far down as the screen reaches: the view may not be laid out yet.
    const int reach = std::max(view->viewport()->height(), screen()->availableGeometry().height());
    int bottom = top;
    for (int y = 0; bottom < rows - 1 && y < reach; ++bottom)
        y += view->rowHeight(bottom);
    // A field of the first record in sight may span down from a row above it.
    for (const CellSpan &span : fileTableModel->spansOnRows(top - top % rowsPerRecord, bottom)) {
        // Setting a span the view has already would repaint it for nothing.
        if (view->rowSpan(span.row, span.column) != span.rows
            || view->columnSpan(span.row, span.column) != span.columns)
            view->setSpan(span.row, span.column, span.rows, span.columns);
    }
}

void MainWindow::showDatabaseName()
{
    databaseNameText->setText(tr("  %L1  ").arg(QDir::toNativeSeparators(catalogueDocument.name())));
}

QString MainWindow::countsStatusText(quint64 files, quint64 directories, quint64 disks) const
{
    // Counts fit an int: no array of the catalogue grows past maxCapacity.
    return tr("  %1, %2, %3  ")
        .arg(tr("%Ln files", nullptr, int(files)), tr("%Ln directories", nullptr, int(directories)),
             tr("%Ln disks", nullptr, int(disks)));
}

QString MainWindow::selectionStatusText(quint64 selected, quint64 first, quint64 last) const
{
    return tr("  %Ln items selected, %L1-%L2 displayed  ", nullptr, int(selected)).arg(first).arg(last);
}

void MainWindow::showPageStatus(quint32 end)
{
    showDatabaseName();
    databaseCountsText->setText(
        countsStatusText(catalogue.realFileCount, catalogue.subdirCount - 1, catalogue.volumeCount));
    if (catalogue.selectionCount == 0)
        selectionCountsText->setText(tr("  No items selected  "));
    else
        selectionCountsText->setText(
            selectionStatusText(catalogue.selectionCount, quint64(displayOffset) + 1, end));
    showModifiedState(catalogue.databaseModified);
}

void MainWindow::slot_pushButtonFirstClicked()
{
    displayOffset = 0;
    slot_updateDisplay(false);
}

void MainWindow::slot_pushButtonPreviousClicked()
{
    displayOffset = displayOffset > Max_bunch ? displayOffset - Max_bunch : 0;
    slot_updateDisplay(false);
}

void MainWindow::slot_pushButtonNextClicked()
{
    if (catalogue.selectionCount > 0)
        displayOffset = quint32(std::min<quint64>(quint64(displayOffset) + Max_bunch, catalogue.selectionCount - 1));
    slot_updateDisplay(false);
}

void MainWindow::slot_pushButtonLastClicked()
{
    displayOffset = catalogue.selectionCount > Max_bunch ? catalogue.selectionCount - Max_bunch : 0;
    slot_updateDisplay(false);
}

void MainWindow::slot_pushButtonFitWidthClicked()
{
    balanceColumnsLater(columnBalancer.get());
}

void MainWindow::slot_rowHeightSpinboxChanged(int height)
{
    File_row_height = height;
    QTableView *view = ui->tableView;
    view->verticalHeader()->setDefaultSectionSize(height);
    view->scrollTo(fileTableModel->index(firstVisibleRow, 0), QAbstractItemView::PositionAtTop);
    // Changing the width makes the header lay its sections out again.
    view->verticalHeader()->setFixedWidth(4);
    view->verticalHeader()->setFixedWidth(5);
    view->setFocus();
}

void MainWindow::slot_rowTracker(int row)
{
    firstVisibleRow = row;
    showSpans();
}
