/*
 * Shows the catalogue's volumes a page at a time in a table fed by a VolTableModel, with its own
 * font, row height and colours. The constructor reads the saved options and then builds the menus
 * and tool bar from them. The colour, font and row-height slots change those options and redraw
 * through slot_updateVolDisplay, but nothing is written until slot_closeClicked. The paging slots
 * and header clicks only move volDisplayOffset or change the document's volume order;
 * slot_updateVolDisplay then settles the offset, hands the page to the model and updates the
 * status line.
 */
#include "volumes/vollistWindow.h"

#include "ui_vollistWindow.h"

#include "document/catalogueDocument.h"
#include "volumes/volTableModel.h"
#include "catalog/catalogHost.h"
#include "catalog/store/catalogStore.h"
#include "widgets/appearanceOptions.h"
#include "widgets/autoToolTipDelegate.h"
#include "widgets/balanceColumns.h"
#include "widgets/fontPicker.h"
#include "widgets/guiOptions.h"
#include "widgets/tablePaging.h"
#include "widgets/raise2.h"
#include "widgets/settingsStore.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

namespace {

// Narrows the menu check indicator to one pixel; it is applied only to the two font menus, whose
// actions are not checkable.
const char indicatorSheet[] = "QMenu::indicator {width: 1px;}";

} // namespace

// Order matters here: setupUi must run before restoreVolListSettings, which styles the table. The
// options must also be read before the menus and tool bar are built, since those take the
// alternate-colour check state and the spin box value from them.
VollistWindow::VollistWindow(CatalogueDocument &listed, VolTableModel &shown, const QString &toolBarStyleSheet,
                             QWidget *parent)
    : DialogFrame(parent, QStringLiteral("VollistGeometry"), QPoint(0, 0),
                  {KeyAction::Ignore, KeyAction::Ignore, KeyAction::Ignore, false})
    , ui(std::make_unique<Ui::VollistWindow>())
    , document(listed)
    , catalogue(listed.catalogue())
    , model(&shown)
{
    ui->setupUi(this);
    volResizeTimer = new QTimer(this);
    setWindowModality(Qt::WindowModal);
    // The balancer is built on the table but reparented to the window, so the window deletes it.
    volBalancer = new balanceColumns(ui->tableView);
    volBalancer->setParent(this);

    restoreVolListSettings();

    // The model is handed the view here and given nullptr again in the destructor, so it never
    // keeps a view that is gone.
    model->setListView(ui->tableView);
    volTopRow = 0;

    volStatusLabel = new QLabel(this);
    statusBar()->insertPermanentWidget(0, volStatusLabel, 0);
    volDeleteAction = new QAction(tr("&Delete"), this);
    volDeleteAction->setStatusTip(tr("Delete volume from database"));
    connect(volDeleteAction, &QAction::triggered, this, &VollistWindow::slot_deleteVolumeFromContextMenu);

    buildVolListMenus();
    buildVolListToolBar(toolBarStyleSheet);

    connect(ui->tableView->verticalScrollBar(), &QScrollBar::valueChanged, this, &VollistWindow::slot_volRowTracker);
    // Zero means the column is not sorted yet; the first click on it gives 1.
    volSortDirection.fill(0);

    QHeaderView *rows = ui->tableView->verticalHeader();
    rows->setFixedWidth(5);
    rows->setDefaultSectionSize(Vol_row_height);
    ui->tableView->setModel(model);
    ui->tableView->setItemDelegate(new AutoToolTipDelegate(ui->tableView));
    // Taken after setModel, because setting a model gives the view a new selection model.
    selection = ui->tableView->selectionModel();

    applyVolListFont();
    // true starts the listing at offset 0.
    slot_updateVolDisplay(true);
    connect(volResizeTimer, &QTimer::timeout, this, &VollistWindow::slot_resizeTimeout);
}

VollistWindow::~VollistWindow()
{
    model->setListView(nullptr);
    // volumesChanged is only read here; the window reports changes once, as it goes.
    if (volumesChanged)
        emit signal_volumesChanged();
}

void VollistWindow::restoreVolListSettings()
{
    restoreFrameGeometry();
    const ScopedSettings options(SettingsScope::Options);
    VolUseAltColors.read(options);
    Vol_row_height.read(options);
    // Clamps the stored height into the option's range, 5 to 99, before it reaches the header and
    // spin box.
    Vol_row_height.clamp();
    VolRowColor[0].read(options);
    VolRowColor[1].read(options);
    // The whole rgba value is compared, so black with any alpha below 255 is kept as saved.
    const auto opaqueBlack = [](const QColor &color) { return color.rgba() == qRgba(0, 0, 0, 255); };
    // If either colour is opaque black, both are replaced by the file table's current colours. The
    // change lives only in the options until Close writes it.
    if (opaqueBlack(VolRowColor[0]) || opaqueBlack(VolRowColor[1])) {
        VolRowColor[0] = FileRowColor[0].value();
        VolRowColor[1] = FileRowColor[1].value();
        catalogHost().showMessage(
            this, CatalogHost::Icon::Information, tr("Bad saved colors"),
            tr("<html><head/><body><p>Saved background color is black, same as the font color. This is probably "
               "caused by a bug in an older version of Kestrava - on first use, no saved value exists.  The bug used "
               "zero (black).<p>Changed to use same colors as file display.  Use the red exit button to save this "
               "change."));
    }
    VolGridColor.read(options);
    applyVolGridColor();
    volumeListFont.read(options);
}

void VollistWindow::applyVolGridColor()
{
    // Only red, green and blue reach the style sheet, so the grid colour's alpha has no effect;
    // for example, (200,200,200,50) gives rgb(200,200,200).
    const QColor grid = VolGridColor;
    ui->tableView->setStyleSheet(
        tr("QTableView {gridline-color: rgb(%1,%2,%3);}").arg(grid.red()).arg(grid.green()).arg(grid.blue()));
}

void VollistWindow::applyVolListFont()
{
    // Nine labels, matching the nine columns given to setPage and the nine entries of
    // volSortDirection.
    static const char *const labels[] = {"Volume",       "Disk size", "Bytes free", "Files",     "Subdirectories",
                                         "Date indexed", "Category",  "Comment",    "Extra info"};
    const QHeaderView *replaced = ui->tableView->horizontalHeader();
    // The arrow's column and direction are taken from the old header before it is replaced, so a
    // font change keeps the shown sort.
    const int sortedColumn = replaced->isSortIndicatorShown() ? replaced->sortIndicatorSection() : -1;
    const Qt::SortOrder sortedOrder = replaced->sortIndicatorOrder();
    auto *header = new QHeaderView(Qt::Horizontal, ui->tableView);
    header->setFont(volumeListFont);
    ui->tableView->setHorizontalHeader(header); // which hides the arrow: the view sorts nothing itself
    // Shown before any sort, on no column: every column is fitted with room
    // for the arrow, so a click never cuts its label.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(sortedColumn, sortedOrder);
    header->setMinimumSectionSize(10);
    header->setVisible(true);
    header->setSectionsClickable(true);
    // The click connection is made on each new header, because a font change replaces the header.
    connect(header, &QHeaderView::sectionClicked, this, &VollistWindow::slot_volTableClicked);
    for (int column = 0; column < 9; ++column)
        model->setHeaderData(column, Qt::Horizontal, tr(labels[column]), Qt::DisplayRole);
    // A new font changes text widths, so the columns are fitted again.
    balanceColumnsLater(volBalancer);
}

void VollistWindow::buildVolListMenus()
{
    QMenu *font = menuBar()->addMenu(tr("&Font"));
    font->setStyleSheet(QLatin1String(indicatorSheet));
    font->addAction(tr("Select &font"), this, &VollistWindow::slot_volPickFont);
    font->addAction(tr("&Same font as used for files"), this, &VollistWindow::slot_matchFileFontClicked);

    QMenu *colors = menuBar()->addMenu(tr("&Colors"));
    // This menu action and altColorsButtonAction show the same state; slot_volAltColorsToggled
    // sets both, so neither can drift.
    altColorsMenuAction = colors->addAction(tr("&Use alternate row colors"), this,
                                            &VollistWindow::slot_volAltColorsToggled);
    altColorsMenuAction->setCheckable(true);
    altColorsMenuAction->setChecked(VolUseAltColors);
    colors->addAction(tr("&First row color"), this, &VollistWindow::slot_volEvenColorClicked);
    colors->addAction(tr("&Alternate row color"), this, &VollistWindow::slot_volOddColorClicked);
    colors->addAction(tr("&Grid color"), this, &VollistWindow::slot_volGridColorClicked);
    colors->addAction(tr("&Match colors used for files"), this, &VollistWindow::slot_matchFileColorClicked);

    QAction *purge = menuBar()->addAction(tr("&Purge duplicates"), this, &VollistWindow::slot_pushButtonPurgeClicked);
    purge->setStatusTip(tr("Remove duplicates created by manual renaming of volumes"));
    menuBar()->addAction(tr("Clos&e"), this, &VollistWindow::slot_closeClicked);
}

void VollistWindow::buildVolListToolBar(const QString &styleSheet)
{
    QToolBar *bar = ui->toolBar;
    bar->setStyleSheet(styleSheet);

    // The button's own click runs the lambda; its drop-down menu carries the actions added below.
    fontButton = new raise2(this, bar, QIcon(QStringLiteral(":/Images/fontcombobox.png")), tr("Pick font"),
                            tr("Select font"), [this] { slot_volPickFont(); });
    fontButton->menu()->setStyleSheet(QLatin1String(indicatorSheet));
    fontButton->menu()->addAction(tr("Select font"), this, &VollistWindow::slot_volPickFont);
    fontButton->menu()->addAction(tr("Match font used for files"), this, &VollistWindow::slot_matchFileFontClicked);

    colorButton = new raise2(this, bar, QIcon(QStringLiteral(":/Images/rowcolors.png")),
                             tr("Toggle use of alternate row colors"), tr("Set row colors"),
                             [this] { slot_volAltColorsToggled(); });
    QMenu *colors = colorButton->menu();
    altColorsButtonAction =
        colors->addAction(tr("Use alternate row colors"), this, &VollistWindow::slot_volAltColorsToggled);
    altColorsButtonAction->setCheckable(true);
    altColorsButtonAction->setChecked(VolUseAltColors);
    colors->addAction(tr("First row color"), this, &VollistWindow::slot_volEvenColorClicked);
    colors->addAction(tr("Alternate row color"), this, &VollistWindow::slot_volOddColorClicked);
    colors->addAction(tr("Grid color"), this, &VollistWindow::slot_volGridColorClicked);
    colors->addAction(tr("Match colors used for files"), this, &VollistWindow::slot_matchFileColorClicked);

    // Adds an icon action to the bar, connects it to the given member slot and returns it, so the
    // paging actions can be kept.
    const auto plain = [this, bar](const char *image, const QString &tip, void (VollistWindow::*slot)()) {
        QAction *action = bar->addAction(QIcon(QLatin1String(image)), tip);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    plain(":/Images/delete-duplicate.png", tr("Remove duplicates created by manual renaming of volumes"),
          &VollistWindow::slot_pushButtonPurgeClicked);
    firstAction = plain(":/Images/go-first.png", tr("Go to first disk"), &VollistWindow::slot_pushButtonFirstClicked);
    previousAction = plain(":/Images/go-previous-24.png", tr("Go to previous group of disks"),
                           &VollistWindow::slot_pushButtonPreviousClicked);
    nextAction = plain(":/Images/go-next-24.png", tr("Go to next group of disks"),
                       &VollistWindow::slot_pushButtonNextClicked);
    lastAction =
        plain(":/Images/go-last.png", tr("Go to last group of disks"), &VollistWindow::slot_pushButtonLastClicked);
    // The paging actions start disabled; enablePaging in slot_updateVolDisplay turns them on as
    // the page allows.
    for (QAction *paging : {firstAction, previousAction, nextAction, lastAction})
        paging->setEnabled(false);
    plain(":/Images/fitwidth.png", tr("Auto-fit column widths"), &VollistWindow::slot_pushButtonFitVolWidthClicked);

    // A disabled blank-icon action used only as a gap around the spin box.
    const auto spacer = [bar] {
        bar->addAction(QIcon(QStringLiteral(":/Images/blank.png")), tr("Exit"))->setEnabled(false);
    };
    spacer();
    rowHeightSpinBox = new QSpinBox(bar);
    rowHeightSpinBox->setStatusTip(tr("Row height"));
    rowHeightSpinBox->setRange(5, 99);
    // The value is set before valueChanged is connected, so this initial value does not call
    // slot_rowHeightSpinboxChanged.
    rowHeightSpinBox->setValue(Vol_row_height);
    rowHeightSpinBox->setPrefix(tr("Row height: "));
    auto *rowHeight = new QWidgetAction(bar);
    rowHeight->setDefaultWidget(rowHeightSpinBox);
    bar->addAction(rowHeight);
    connect(rowHeightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &VollistWindow::slot_rowHeightSpinboxChanged);
    spacer();
    plain(":/Images/exit.png", tr("Exit"), &VollistWindow::slot_closeClicked);
}

void VollistWindow::slot_resizeTimeout()
{
    // The timer repeats, so it is stopped here; it runs once per burst of resizes.
    volResizeTimer->stop();
    // The flag is cleared so the balancer refits even if the columns were already balanced.
    volBalancer->balanced = false;
    balanceColumnsLater(volBalancer);
}

void VollistWindow::slot_volAltColorsToggled()
{
    // Also called from the colour button's main click, where no action toggles itself, so both
    // check marks are set from the option.
    VolUseAltColors = !VolUseAltColors;
    altColorsMenuAction->setChecked(VolUseAltColors);
    altColorsButtonAction->setChecked(VolUseAltColors);
    slot_updateVolDisplay(false);
}

void VollistWindow::pickColor(int which, const QString &title)
{
    // 0 and 1 pick a row colour; any other value picks the grid colour.
    Option<QColor> &target = which < 2 ? VolRowColor[which] : VolGridColor;
    const QColor chosen = QColorDialog::getColor(target, this, title, QColorDialog::ShowAlphaChannel);
    // Cancelling the dialog gives an invalid colour, which leaves the option unchanged.
    if (chosen.isValid()) {
        target = chosen;
        // Only the grid needs its style sheet rebuilt; every choice then redraws the page.
        if (which == 2)
            applyVolGridColor();
        slot_updateVolDisplay(false);
    }
    // The alpha range is 0 to 255, so below 10 is nearly transparent.
    if (chosen.alpha() < 10)
        catalogHost().showMessage(this, CatalogHost::Icon::Information, tr("Warning"),
                                  tr("The chosen background color has a small or zero alpha value which means it "
                                     "will be almost transparent.  If that's not what you want, change alpha to 255."));
}

void VollistWindow::slot_volEvenColorClicked()
{
    pickColor(0, tr("First row color"));
}

void VollistWindow::slot_volOddColorClicked()
{
    pickColor(1, tr("Alternate row color"));
}

void VollistWindow::slot_volGridColorClicked()
{
    pickColor(2, tr("Grid color"));
}

void VollistWindow::slot_matchFileColorClicked()
{
    // Copies the file table's current values, which are stored under the file keys; the volume
    // keys are written only on Close.
    VolRowColor[0] = FileRowColor[0].value();
    VolRowColor[1] = FileRowColor[1].value();
    VolGridColor = FileGridColor.value();
    applyVolGridColor();
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_volPickFont()
{
    // The dialog starts from the table's current font; cancelling leaves everything unchanged.
    const std::optional<QFont> chosen = askFont(ui->tableView->font(), this, windowFlags());
    if (!chosen)
        return;
    volumeListFont = *chosen;
    applyVolListFont();
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_matchFileFontClicked()
{
    volumeListFont = fileListFont.value();
    applyVolListFont();
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_updateVolDisplay(bool reset)
{
    QTableView *view = ui->tableView;
    if (reset)
        volDisplayOffset = 0;
    // A delete or purge may leave the offset past the last volume. Not "to
    // the start": that would hide the arrow and the room the columns keep for it.
    const TablePage page = settlePage(view, volDisplayOffset, catalogue.volumeCount, false, Vol_row_height);
    volDisplayOffset = page.first;
    const quint32 end = page.end;
    // The model gets the row count, nine columns and the first volume. For example, first 50 and
    // end 75 give 25 rows starting at volume 50, shown in the status line as 51-75.
    model->setPage(int(end - volDisplayOffset), 9, volDisplayOffset);
    if (!volBalancer->balanced)
        balanceColumnsLater(volBalancer);
    enablePaging({firstAction, previousAction, nextAction, lastAction}, page, catalogue.volumeCount);
    view->scrollToTop();
    view->setFocus(Qt::OtherFocusReason);
    // With no volumes the status label keeps its previous text, and edits stay unconnected.
    if (catalogue.volumeCount > 0) {
        volStatusLabel->setText(tr("  %Ln disks, %L1-%L2 displayed  ", nullptr, int(catalogue.volumeCount))
                                    .arg(volDisplayOffset + 1)
                                    .arg(end));
        statusBar()->clearMessage();
        statusBar()->show();
        connectEdits();
    }
}

void VollistWindow::connectEdits()
{
    // The flag keeps repeated redraws from connecting the edit signal more than once.
    if (editsConnected)
        return;
    connect(model, &VolTableModel::signal_volEditCompleted, this, &VollistWindow::slot_vollistCellEdited);
    editsConnected = true;
}

void VollistWindow::disconnectEdits()
{
    disconnect(model, &VolTableModel::signal_volEditCompleted, this, &VollistWindow::slot_vollistCellEdited);
    editsConnected = false;
}

void VollistWindow::slot_pushButtonFirstClicked()
{
    volDisplayOffset = 0;
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_pushButtonLastClicked()
{
    // Each paging slot only moves the offset; slot_updateVolDisplay settles it against the volume
    // count.
    volDisplayOffset = pageStartBefore(catalogue.volumeCount);
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_pushButtonNextClicked()
{
    volDisplayOffset = nextPageStart(volDisplayOffset, catalogue.volumeCount);
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_pushButtonPreviousClicked()
{
    volDisplayOffset = pageStartBefore(volDisplayOffset);
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_rowHeightSpinboxChanged(int height)
{
    Vol_row_height = height;
    // Clamping keeps the stored height within 5 to 99, even when a value comes from outside the
    // spin box.
    Vol_row_height.clamp();
    QTableView *view = ui->tableView;
    view->verticalHeader()->setDefaultSectionSize(Vol_row_height);
    // volTopRow is the last scroll bar value, so the row that was at the top stays there after the
    // rows change height.
    view->scrollTo(model->index(volTopRow, 0), QAbstractItemView::PositionAtTop);
    // A width change makes the view lay out its rows again.
    view->verticalHeader()->setFixedWidth(4);
    view->verticalHeader()->setFixedWidth(5);
    view->setFocus(Qt::OtherFocusReason);
}

void VollistWindow::slot_volRowTracker(int row)
{
    volTopRow = row;
}

void VollistWindow::slot_closeClicked()
{
    storeFrameGeometry();
    ScopedSettings options(SettingsScope::Options);
    // All six volume-window options are written only here; until then, changes made in this window
    // live in the options alone.
    for (OptionRow *row : std::initializer_list<OptionRow *>{&VolUseAltColors, &Vol_row_height, &VolRowColor[0],
                                                             &VolRowColor[1], &VolGridColor, &volumeListFont})
        row->write(options);
    close();
}

void VollistWindow::slot_volTableClicked(int column)
{
    // Header sections outside the nine known columns are ignored.
    if (column < 0 || column >= int(volSortDirection.size()))
        return;
    // The direction alternates per column: 0 or -1 becomes 1, and 1 becomes -1. Clicking column 0
    // twice sends {1, 1} and then {1, -1}; the document takes 1-based column numbers.
    volSortDirection[column] = volSortDirection[column] <= 0 ? 1 : -1;
    document.setVolumeOrder({column + 1, volSortDirection[column]});
    // The model is emptied and its index rebuilt in the new order before the first page is shown
    // again.
    model->setHasData(false);
    model->rebuildVolumeIndex();
    slot_updateVolDisplay(true);
    QHeaderView *header = ui->tableView->horizontalHeader();
    header->setSortIndicatorShown(true);
    // The arrow follows the catalogue's stored order sign rather than volSortDirection.
    header->setSortIndicator(column, catalogue.volumeOrder.sign <= 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void VollistWindow::slot_pushButtonFitVolWidthClicked()
{
    // Unlike slot_resizeTimeout, this leaves the balanced flag as it is.
    balanceColumnsLater(volBalancer);
}

void VollistWindow::resizeEvent(QResizeEvent *event)
{
    DialogFrame::resizeEvent(event);
    // Each resize restarts the 100 ms wait, so columns are refitted once, 100 ms after the last
    // resize.
    volResizeTimer->stop();
    volResizeTimer->start(100);
}
