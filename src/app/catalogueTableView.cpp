// The paged display of the selection in the main window's file table.

#include "app/catalogueTableView.h"

#include "app/appSettings.h"
#include "app/fileTableModel.h"
#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "widgets/appearanceOptions.h"
#include "widgets/autoToolTipDelegate.h"
#include "widgets/balanceColumns.h"
#include "widgets/eventForwarding.h"
#include "widgets/tablePaging.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>

// Sets up the view, its model over the catalogue with the settings' table design and date format,
// and the navigation actions, then follows the document's signals.
CatalogueTableView::CatalogueTableView(CatalogueDocument &shown, AppSettings &appSettings, QTableView *tableView,
                                       QWidget *holder)
    : QObject(holder)
    , document(shown)
    , catalogue(shown.catalogue())
    , settings(appSettings)
    , view(tableView)
    , window(holder)
    , balancer(std::make_unique<balanceColumns>(tableView))
{
    // The actions are made disabled; showPage enables them once there is a page.
    createNavigationActions();
    // Remembers the top row so rowHeightChanged can scroll back to it.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int row) { firstVisibleRow = row; });
    // Spans are set as the rows are drawn, when the view shows what it settled on.
    view->viewport()->installEventFilter(this);
    fileModel = new FileTableModel(catalogue, settings.tableDesign, settings.dateFormat, this);
    view->setModel(fileModel);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, fileModel, &FileTableModel::setCurrentCell);
    // Edits finished in the model come back to cellEdited to be stored in the document.
    connect(fileModel, &FileTableModel::signal_fileEditCompleted, this, &CatalogueTableView::cellEdited);
    view->setItemDelegate(new AutoToolTipDelegate(view));
    QHeaderView *vertical = view->verticalHeader();
    // The 5-pixel vertical header is the narrow margin where row heights are dragged; rows start
    // one line plus 10 pixels tall.
    vertical->setFixedWidth(5);
    vertical->setDefaultSectionSize(window->fontMetrics().lineSpacing() + 10);
    connectHeader();
    followDocument();
}

CatalogueTableView::~CatalogueTableView() = default;

void CatalogueTableView::followDocument()
{
    const CatalogueDocument *followed = &document;
    // Nothing is read while the catalogue's arrays change under the table.
    connect(followed, &CatalogueDocument::aboutToReplaceRecords, fileModel, [this] { fileModel->setHasData(false); });
    connect(followed, &CatalogueDocument::recordsKept, fileModel, [this] { fileModel->setHasData(true); });
    // A new selection only marks the columns for fitting; the next showPage fits them.
    connect(followed, &CatalogueDocument::selectionQueried, this, &CatalogueTableView::columnsNeedBalancing);
    // A special query's sort is shown before its selection, a sort's after.
    connect(followed, &CatalogueDocument::sortProgramUsed, this, &CatalogueTableView::showSortIndicator);
    // A changed selection is shown from its first record.
    connect(followed, &CatalogueDocument::selectionChanged, this, [this] { showPage(true); });
    connect(followed, &CatalogueDocument::selectionSorted, this, [this] {
        showPage(true);
        showSortIndicator();
    });
    connect(followed, &CatalogueDocument::textsEdited, fileModel, &FileTableModel::refreshAllCells);
}

void CatalogueTableView::createNavigationActions()
{
    const auto make = [this](const QString &text, auto move) {
        QAction *action = new QAction(text, window);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, move);
        return action;
    };
    actions.first = make(tr("Go to first record"), [this] { showPageFrom(0); });
    actions.previous = make(tr("Go to previous group of records"),
                            [this] { showPageFrom(pageStartBefore(offset)); });
    actions.next = make(tr("Go to next group of records"), [this] {
        offset = nextPageStart(offset, catalogue.selectionCount);
        showPage(false);
    });
    actions.last = make(tr("Go to last group of records"),
                        [this] { showPageFrom(pageStartBefore(catalogue.selectionCount)); });
    actions.fitWidth = make(tr("Auto-fit column widths"), [this] { balanceColumnsLater(balancer.get()); });
}

void CatalogueTableView::connectHeader()
{
    QHeaderView *header = view->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &CatalogueTableView::headerClicked);
}

QSpinBox *CatalogueTableView::createRowHeightBox(QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    // Row height in pixels, from 5 to 99, starting from the stored option.
    box->setRange(5, 99);
    box->setValue(File_row_height);
    box->setPrefix(tr("Row height: "));
    box->setToolTip(tr("<html><head/><body><p>Row height (you can also drag at the left margin to "
                       "adjust height of individual rows)</p></body></html>"));
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &CatalogueTableView::rowHeightChanged);
    return box;
}

void CatalogueTableView::setHeaders(bool redisplay)
{
    const TableDesign &design = settings.tableDesign.value();
    // One header text per grid column; the fields stacked in a column are joined, top row first.
    std::array<QString, designGridColumns> headers;
    for (int row = 0; row < design.rows(); ++row) {
        for (const TableDesignField &field : design.fields()) {
            // Disabled fields and any column outside the grid are skipped.
            if (!field.enabled || field.row != row || field.column < 0 || field.column >= designGridColumns)
                continue;
            QString &header = headers[field.column];
            // A filename on row 0 and a comment on row 1 of column 0 give that header two lines,
            // one name above the other.
            if (!header.isEmpty())
                header += QLatin1Char('\n');
            header += field.name;
        }
    }
    // The model's cell grid is rebuilt from the design before the header texts are set on it.
    fileModel->buildCellGrid();
    window->show();
    for (int column = 0; column < design.columns(); ++column)
        fileModel->setHeaderData(column, Qt::Horizontal, headers[column], Qt::DisplayRole);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setStretchLastSection(false);
    if (redisplay)
        showPage(true);
}

void CatalogueTableView::showPage(bool goToStart)
{
    // With no records, the model is emptied and every action disabled; signal_emptied lets the
    // window follow.
    if (catalogue.fileRecordCount == 0) {
        fileModel->resetFileTableModel(0, 0, 0);
        fileModel->setHasData(false);
        view->clearSpans();
        // Nothing to page through or fit, as with every command that needs a catalogue.
        for (QAction *action : actions.all())
            action->setEnabled(false);
        emit signal_emptied();
        return;
    }
    // settlePage gives the page's first record and its end, and the offset takes the first record
    // it settled on.
    const TablePage page = settlePage(view, offset, catalogue.selectionCount, goToStart, File_row_height);
    offset = page.first;
    const quint32 end = page.end;
    const TableDesign &design = settings.tableDesign.value();
    // Model rows are records times design rows: records 100 to 149 with a two-row design make 100
    // rows, whose cells start at record 100.
    fileModel->resetFileTableModel(int(end - offset) * design.rows(), design.columns(), offset);
    if (!balancer->balanced)
        balanceColumnsLater(balancer.get());
    enablePaging({actions.first, actions.previous, actions.next, actions.last}, page, catalogue.selectionCount);
    actions.fitWidth->setEnabled(catalogue.selectionCount != 0);
    // The last page's spans are cleared; the paint filter sets the new ones as rows come into
    // sight.
    view->clearSpans();
    view->scrollToTop();
    view->setFocus();
    emit signal_pageShown(offset, end);
}

bool CatalogueTableView::eventFilter(QObject *watched, QEvent *event)
{
    // Every paint of the viewport brings the spans of the rows in sight up to date; the event is
    // passed on so painting goes ahead.
    if (event->type() == QEvent::Paint)
        showSpans();
    return QObject::eventFilter(watched, event);
}

void CatalogueTableView::showSpans()
{
    // With three rows per record and row 7 at the top, spans are gathered from row 6, that
    // record's first row.
    const int rowsPerRecord = settings.tableDesign.value().rows();
    const int top = view->rowAt(0);
    // With no row at the top edge nothing is shown, so there are no spans to set.
    if (top < 0)
        return;
    int bottom = view->rowAt(view->viewport()->height() - 1);
    // When the rows end above the viewport's bottom edge, no row is found there, so the last model
    // row is used.
    if (bottom < 0)
        bottom = fileModel->rowCount() - 1;
    // A field of the first record in sight may span down from a row above it.
    for (const CellSpan &span : fileModel->spansOnRows(top - top % rowsPerRecord, bottom)) {
        // Setting a span the view has already would repaint it for nothing.
        if (view->rowSpan(span.row, span.column) != span.rows
            || view->columnSpan(span.row, span.column) != span.columns)
            view->setSpan(span.row, span.column, span.rows, span.columns);
    }
}

void CatalogueTableView::showPageFrom(quint32 first)
{
    offset = first;
    showPage(false);
}

void CatalogueTableView::showNoRows()
{
    // Keeps the design's columns, so the header sections remain while no rows are shown.
    fileModel->resetFileTableModel(0, settings.tableDesign.value().columns(), 0);
}

void CatalogueTableView::columnsNeedBalancing()
{
    // Only marks the columns; they are fitted when the next page is shown.
    balancer->balanced = false;
}

void CatalogueTableView::rebalance()
{
    // Marks the columns and asks for them to be fitted in a later pass.
    balancer->balanced = false;
    balanceColumnsLater(balancer.get());
}

void CatalogueTableView::applyGridColor()
{
    // The grid colour is set through the view's style sheet from the option's red, green and blue;
    // its alpha is left out.
    view->setStyleSheet(tr("QTableView {gridline-color: rgb(%1,%2,%3);}")
                            .arg(FileGridColor->red())
                            .arg(FileGridColor->green())
                            .arg(FileGridColor->blue()));
}

void CatalogueTableView::setListFont(const QFont &font)
{
    view->setFont(font);
    // A new header takes the font's height; the old one keeps its size.
    auto *header = new QHeaderView(Qt::Horizontal, view);
    header->setFont(font);
    // Replacing the header loses its click connection and sort indicator, so both are set again
    // below.
    view->setHorizontalHeader(header);
    header->setVisible(true);
    connectHeader();
    balanceColumnsLater(balancer.get());
    // Headers are rebuilt without a jump to the start, and showPage keeps the current page.
    setHeaders(false);
    showPage(false);
    showSortIndicator();
}

void CatalogueTableView::rowHeightChanged(int height)
{
    File_row_height = height;
    view->verticalHeader()->setDefaultSectionSize(height);
    // Scrolling back keeps the same row at the top after the height change.
    view->scrollTo(fileModel->index(firstVisibleRow, 0), QAbstractItemView::PositionAtTop);
    // Changing the width makes the header lay its sections out again.
    view->verticalHeader()->setFixedWidth(4);
    view->verticalHeader()->setFixedWidth(5);
    view->setFocus();
}

void CatalogueTableView::keyToTable(int key, int modifiers)
{
    // Forwards a key to the table view as if it were typed there.
    sendKey(view, key, modifiers);
}

void CatalogueTableView::wheelToTable(QPoint position, int delta, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, Qt::Orientation orientation)
{
    // The wheel goes to the viewport, which does the scrolling.
    sendWheel(view->viewport(), position, delta, buttons, modifiers, orientation);
}
