/*
 * A modal window lists a catalogue's volumes one page at a time, using the main window's shared
 * volume model. Menus and a toolbar set font, colours, row height and column widths, sort by
 * header click, rename volumes, edit category, comment and extra info, copy those texts down,
 * delete a volume and purge duplicates. slot_updateVolDisplay is the central refresh: it clamps
 * the page offset, hands the page to the model and enables the paging actions, and most slots end
 * by calling it. Cell edits arrive through the model's signal_volEditCompleted, connected once
 * volumes are shown and disconnected while a deletion is asked about. Options are read from
 * settings on construction and written by the Close action; the destructor asks the main window to
 * redisplay if volumes changed.
 */
#include "app/vollistWindow.h"

#include "ui_vollistWindow.h"

#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "app/volTableModel.h"
#include "catalog/catalogHost.h"
#include "catalog/catalogStore.h"
#include "catalog/collators.h"
#include "catalog/optionValues.h"
#include "catalog/volumeComparison.h"
#include "catalog/volumeRemoval.h"
#include "widgets/appearanceOptions.h"
#include "widgets/autoToolTipDelegate.h"
#include "widgets/balanceColumns.h"
#include "widgets/raise2.h"
#include "widgets/settingsStore.h"
#include "widgets/windowGeometry.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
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

// Narrows the check indicator in the font menus, which hold only plain actions.
const char indicatorSheet[] = "QMenu::indicator {width: 1px;}";

// The edit bit and data flag of each placeholder text column.
struct TextColumn
{
    RecordText kind;
    quint16 present;
    quint16 edited;
};

// Maps table columns 6, 7 and 8 to category, comment and extra info, in that order; any other
// column gives null, which callers use to tell the editable text columns apart. For example,
// column 7 gives the comment entry.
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

// Only trailing whitespace goes and leading spaces stay: "  note \t" becomes "  note".
void trimTrailingWhitespace(QString &text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
}

VollistWindow::VollistWindow(Catalogue &listed, MainWindow *opener)
    : QMainWindow(opener)
    , ui(std::make_unique<Ui::VollistWindow>())
    , catalogue(listed)
    , owner(opener)
    , model(opener->volTableModel)
{
    ui->setupUi(this);
    volResizeTimer = new QTimer(this);
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    volBalancer = new balanceColumns(ui->tableView);
    // The balancer is built on the table view and then reparented, so the window owns it.
    volBalancer->setParent(this);

    // Settings must be read before the menus and toolbar are built, since those take the
    // alternate-colour check state and the row height from them.
    restoreVolListSettings();

    // The model belongs to the main window and outlives this window; the destructor detaches the
    // view again.
    model->setListView(ui->tableView);
    volumesChanged = false;
    volTopRow = 0;

    volStatusLabel = new QLabel(this);
    statusBar()->insertPermanentWidget(0, volStatusLabel, 0);
    volDeleteAction = new QAction(tr("&Delete"), this);
    volDeleteAction->setStatusTip(tr("Delete volume from database"));
    connect(volDeleteAction, &QAction::triggered, this, &VollistWindow::slot_deleteVolumeFromContextMenu);

    buildVolListMenus();
    buildVolListToolBar();

    connect(ui->tableView->verticalScrollBar(), &QScrollBar::valueChanged, this, &VollistWindow::slot_volRowTracker);
    // Zero marks a column never clicked, so its first click sorts ascending.
    volSortDirection.fill(0);

    QHeaderView *rows = ui->tableView->verticalHeader();
    rows->setFixedWidth(5);
    rows->setDefaultSectionSize(Vol_row_height);
    ui->tableView->setModel(model);
    ui->tableView->setItemDelegate(new AutoToolTipDelegate(ui->tableView));
    // Taken after setModel, since setting a model gives the view a new selection model.
    selection = ui->tableView->selectionModel();

    applyVolListFont();
    // Starts on the first page with no sort indicator shown.
    slot_updateVolDisplay(true);
    connect(volResizeTimer, &QTimer::timeout, this, &VollistWindow::slot_resizeTimeout);
}

VollistWindow::~VollistWindow()
{
    model->setListView(nullptr);
    if (volumesChanged)
        QMetaObject::invokeMethod(owner, "slot_updateDisplay", Qt::QueuedConnection, Q_ARG(bool, true));
}

void VollistWindow::restoreVolListSettings()
{
    restoreWindowGeometry(this, QStringLiteral("VollistGeometry"), QPoint(0, 0));
    const ScopedSettings options(SettingsScope::Options);
    VolUseAltColors.read(options);
    Vol_row_height.read(options);
    Vol_row_height.clamp();
    VolRowColor[0].read(options);
    VolRowColor[1].read(options);
    // Exactly opaque black in either row colour is treated as a bad saved value, and both row
    // colours are reset together to the file list's colours.
    const auto opaqueBlack = [](const QColor &color) { return color.rgba() == qRgba(0, 0, 0, 255); };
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
    // The grid colour lives in the view's style sheet, so it must be reapplied whenever
    // VolGridColor changes.
    applyVolGridColor();
    volumeListFont.read(options);
}

void VollistWindow::applyVolGridColor()
{
    // Only red, green and blue reach the style sheet; the grid colour's alpha is not used.
    const QColor grid = VolGridColor;
    ui->tableView->setStyleSheet(
        tr("QTableView {gridline-color: rgb(%1,%2,%3);}").arg(grid.red()).arg(grid.green()).arg(grid.blue()));
}

void VollistWindow::applyVolListFont()
{
    static const char *const labels[] = {"Volume",       "Disk size", "Bytes free", "Files",     "Subdirectories",
                                         "Date indexed", "Category",  "Comment",    "Extra info"};
    // A fresh header carries the chosen font, so the click-to-sort connection is made again on
    // each new header.
    auto *header = new QHeaderView(Qt::Horizontal, ui->tableView);
    header->setFont(volumeListFont);
    ui->tableView->setHorizontalHeader(header);
    header->setMinimumSectionSize(10);
    header->setVisible(true);
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &VollistWindow::slot_volTableClicked);
    // The nine labels match the nine columns passed to setPage.
    for (int column = 0; column < 9; ++column)
        model->setHeaderData(column, Qt::Horizontal, tr(labels[column]), Qt::DisplayRole);
    balanceColumnsLater(volBalancer);
}

void VollistWindow::buildVolListMenus()
{
    QMenu *font = menuBar()->addMenu(tr("&Font"));
    font->setStyleSheet(QLatin1String(indicatorSheet));
    font->addAction(tr("Select &font"), this, &VollistWindow::slot_volPickFont);
    font->addAction(tr("&Same font as used for files"), this, &VollistWindow::slot_matchFileFontClicked);

    QMenu *colors = menuBar()->addMenu(tr("&Colors"));
    // This menu action and the toolbar's twin are both kept checked in step by
    // slot_volAltColorsToggled.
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
    menuBar()->addAction(tr("Clos&e"), this, &VollistWindow::slot_pushButtonCloseClicked);
}

void VollistWindow::buildVolListToolBar()
{
    QToolBar *bar = ui->toolBar;
    bar->setStyleSheet(owner->toolBarStyleSheet);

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

    // Adds an icon action to the toolbar that is wired to a member slot, and returns the action so
    // paging buttons can be kept.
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
    for (QAction *paging : {firstAction, previousAction, nextAction, lastAction})
        paging->setEnabled(false);
    plain(":/Images/fitwidth.png", tr("Auto-fit column widths"), &VollistWindow::slot_pushButtonFitVolWidthClicked);

    const auto spacer = [bar] {
        // A disabled blank icon action used only to space the toolbar.
        bar->addAction(QIcon(QStringLiteral(":/Images/blank.png")), tr("Exit"))->setEnabled(false);
    };
    spacer();
    rowHeightSpinBox = new QSpinBox(bar);
    rowHeightSpinBox->setStatusTip(tr("Row height"));
    // Same range the spin box allows; the slot also clamps the option value.
    rowHeightSpinBox->setRange(5, 99);
    rowHeightSpinBox->setValue(Vol_row_height);
    rowHeightSpinBox->setPrefix(tr("Row height: "));
    auto *rowHeight = new QWidgetAction(bar);
    rowHeight->setDefaultWidget(rowHeightSpinBox);
    bar->addAction(rowHeight);
    connect(rowHeightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &VollistWindow::slot_rowHeightSpinboxChanged);
    spacer();
    plain(":/Images/exit.png", tr("Exit"), &VollistWindow::slot_pushButtonCloseClicked);
}

void VollistWindow::slot_resizeTimeout()
{
    // resizeEvent restarts this timer on every resize, so columns are rebalanced once, 100 ms
    // after resizing stops; clearing balanced forces the rebalance.
    volResizeTimer->stop();
    volBalancer->balanced = false;
    balanceColumnsLater(volBalancer);
}

void VollistWindow::slot_volAltColorsToggled()
{
    VolUseAltColors = !VolUseAltColors;
    altColorsMenuAction->setChecked(VolUseAltColors);
    altColorsButtonAction->setChecked(VolUseAltColors);
    slot_updateVolDisplay(false);
}

void VollistWindow::pickColor(int which, const QString &title)
{
    // Indexes 0 and 1 choose the two row colours, and 2 the grid colour; the dialog lets alpha be
    // picked too.
    Option<QColor> &target = which < 2 ? VolRowColor[which] : VolGridColor;
    const QColor chosen = QColorDialog::getColor(target, this, title, QColorDialog::ShowAlphaChannel);
    if (chosen.isValid()) {
        target = chosen;
        // Only the grid colour needs the style sheet rebuilt; row colours are read at display
        // time.
        if (which == 2)
            applyVolGridColor();
        slot_updateVolDisplay(false);
    }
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
    VolRowColor[0] = FileRowColor[0].value();
    VolRowColor[1] = FileRowColor[1].value();
    VolGridColor = FileGridColor.value();
    applyVolGridColor();
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_volPickFont()
{
    // The dialog starts from the table's current font and copies this window's flags so it looks
    // like a dialog too.
    QFontDialog dialog(ui->tableView->font(), this);
    if (UseModernStyle)
        dialog.setStyleSheet(QStringLiteral("QFontDialog {background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, "
                                            "stop: 0 #9ebef5, stop: 1.0 #a3c2fa);}"));
    dialog.setWindowFlags(windowFlags());
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    volumeListFont = dialog.selectedFont();
    // Rebuilds the header so the headings also take the new font.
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
    if (reset) {
        volDisplayOffset = 0;
        view->horizontalHeader()->setSortIndicatorShown(false);
    }
    // A delete or purge may leave the offset past the last volume.
    if (volDisplayOffset >= catalogue.volumeCount)
        volDisplayOffset = catalogue.volumeCount > Max_bunch ? catalogue.volumeCount - Max_bunch : 0;
    view->verticalHeader()->setDefaultSectionSize(Vol_row_height);
    // The sum is taken in 64 bits so it cannot wrap. end is one past the last shown volume: an
    // offset of 200 with 250 volumes and a page of 100 gives end 250 and 50 rows.
    const quint32 end = quint32(std::min<quint64>(quint64(volDisplayOffset) + Max_bunch, catalogue.volumeCount));
    model->setPage(int(end - volDisplayOffset), 9, volDisplayOffset);
    if (!volBalancer->balanced)
        balanceColumnsLater(volBalancer);
    firstAction->setEnabled(volDisplayOffset > 0);
    previousAction->setEnabled(volDisplayOffset > 0);
    nextAction->setEnabled(end < catalogue.volumeCount);
    lastAction->setEnabled(end < catalogue.volumeCount);
    view->scrollToTop();
    view->setFocus(Qt::OtherFocusReason);
    // With no volumes, the status label keeps its old text and edits are not connected.
    if (catalogue.volumeCount > 0) {
        volStatusLabel->setText(
            tr("  %L1 disks, %L2-%L3 displayed  ").arg(catalogue.volumeCount).arg(volDisplayOffset + 1).arg(end));
        statusBar()->clearMessage();
        statusBar()->show();
        connectEdits();
    }
}

void VollistWindow::connectEdits()
{
    // The guard stops a second connection, which would handle each edit twice.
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
    volDisplayOffset = catalogue.volumeCount > Max_bunch ? catalogue.volumeCount - Max_bunch : 0;
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_pushButtonNextClicked()
{
    // Next never passes the last volume: with 250 volumes, offset 200 and a page of 100, the new
    // offset is 249, a one-row page.
    if (catalogue.volumeCount > 0)
        volDisplayOffset = quint32(std::min<quint64>(quint64(volDisplayOffset) + Max_bunch, catalogue.volumeCount - 1));
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_pushButtonPreviousClicked()
{
    // An offset equal to one page falls back to 0, as does any smaller one.
    volDisplayOffset = volDisplayOffset > Max_bunch ? volDisplayOffset - Max_bunch : 0;
    slot_updateVolDisplay(false);
}

void VollistWindow::slot_rowHeightSpinboxChanged(int height)
{
    Vol_row_height = height;
    Vol_row_height.clamp();
    QTableView *view = ui->tableView;
    view->verticalHeader()->setDefaultSectionSize(Vol_row_height);
    // Keeps the row that was at the top, as tracked by slot_volRowTracker, at the top after the
    // height change.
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

void VollistWindow::slot_pushButtonCloseClicked()
{
    {
        ScopedSettings geometry(SettingsScope::Geometry);
        // The geometry scope closes before the options scope opens, because of the inner block.
        geometry.setValue(QStringLiteral("VollistGeometryPos"), pos());
        geometry.setValue(QStringLiteral("VollistGeometrySize"), size());
    }
    ScopedSettings options(SettingsScope::Options);
    // These are the same options restoreVolListSettings reads; they are written here on Close and
    // not when an option changes.
    for (OptionRow *row : std::initializer_list<OptionRow *>{&VolUseAltColors, &Vol_row_height, &VolRowColor[0],
                                                             &VolRowColor[1], &VolGridColor, &volumeListFont})
        row->write(options);
    close();
}

void VollistWindow::slot_volTableClicked(int column)
{
    // Guards against a column past the direction array before it is indexed.
    if (column < 0 || column >= int(volSortDirection.size()))
        return;
    // A never-clicked or descending column turns ascending (1), and an ascending one turns
    // descending (-1); volumeSortType is the column plus one.
    volSortDirection[column] = volSortDirection[column] <= 0 ? 1 : -1;
    volumeSortType = column + 1;
    volumeSortSign = volSortDirection[column];
    // The model drops its data while the volume index is rebuilt. The display reset then returns
    // to page one and hides the indicator, so the indicator is set afterwards.
    model->setHasData(false);
    model->rebuildVolumeIndex();
    slot_updateVolDisplay(true);
    QHeaderView *header = ui->tableView->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, volumeSortSign <= 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void VollistWindow::slot_pushButtonFitVolWidthClicked()
{
    balanceColumnsLater(volBalancer);
}

void VollistWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    volResizeTimer->stop();
    // Restarting on each resize delays the rebalance until resizing pauses for 100 ms.
    volResizeTimer->start(100);
}

void VollistWindow::warnNoVolumeEntry()
{
    catalogHost().showMessage(this, CatalogHost::Icon::Warning, tr("Warning"),
                              tr("Disk does not have a <Volume> entry.  The only editable field is the volume name."));
}

// The volume's texts live in the first file record of the volume; without a placeholder, the user
// is warned and null is returned.
FileRecord *VollistWindow::editablePlaceholder(quint32 volume)
{
    if (volumePlaceholder(catalogue, volume))
        return &catalogue.fileRecords[catalogue.volumeRecords[volume].firstFile];
    warnNoVolumeEntry();
    return nullptr;
}

void VollistWindow::relayDiskNames()
{
    QMetaObject::invokeMethod(owner, "slot_relayDisknameChange", Qt::QueuedConnection);
}

void VollistWindow::slot_vollistCellEdited(const QModelIndex &index, const QString &text)
{
    // Adding the page offset to the row gives the position in the current sort order, which the
    // model maps to a volume index; a negative result means there is no volume there.
    const qint64 found = model->volumeAtPosition(quint64(index.row()) + volDisplayOffset);
    if (found >= 0) {
        const quint32 volume = quint32(found);
        if (const TextColumn *column = textColumn(index.column())) {
            if (FileRecord *record = editablePlaceholder(volume)) {
                QString stored = text;
                trimTrailingWhitespace(stored);
                catalogue.texts.setText(*record, column->kind, stored);
                // The edited bit is set even when the text is cleared, while the present flag
                // follows whether any text remains.
                record->editFlags |= column->edited;
                if (stored.isEmpty())
                    record->flags &= quint16(~column->present);
                else
                    record->flags |= column->present;
                setModified(catalogue, true);
            }
        } else if (index.column() == 0) {
            renameVolume(volume, text);
        } else {
            catalogHost().showMessage(this, CatalogHost::Icon::Critical, tr("Error"),
                                      tr("Only volume name, comment, category and extra info are editable"));
        }
    }
    // Set even when the edit was refused, so the main window redisplays when this window closes.
    volumesChanged = true;
}

void VollistWindow::renameVolume(quint32 volume, QString text)
{
    // Volume names are trimmed at both ends, unlike the texts, which lose only trailing
    // whitespace.
    text = text.trimmed();
    if (text.isEmpty()) {
        catalogHost().showMessage(this, CatalogHost::Icon::Warning, tr("Blank label warning"),
                                  tr("An empty volume label is not allowed"));
        slot_updateVolDisplay(false);
        return;
    }
    // An unchanged name skips the duplicate check. The user is asked once, at the first collator
    // match; answer 1 (Cancel) redraws the page to undo the typed name.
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
    catalogue.volumeRecords[volume].name = text;
    // Flags every file record of the volume, which are expected to run on from firstFile; the loop
    // stops at the first record of another volume or at the end.
    for (quint32 r = catalogue.volumeRecords[volume].firstFile;
         r < catalogue.fileRecordCount && catalogue.fileRecords[r].volume == volume; ++r)
        catalogue.fileRecords[r].editFlags |= FileRecord::volumeRenamed;
    setModified(catalogue, true);
    slot_updateVolDisplay(false);
    catalogue.selectAllRecords();
    relayDiskNames();
}

void VollistWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl+D is handled, and other keys are not passed on to QMainWindow. Nothing happens in
    // an empty catalogue.
    if (event->key() != Qt::Key_D || !(event->modifiers() & Qt::ControlModifier) || catalogue.fileRecordCount == 0)
        return;
    const QModelIndex current = ui->tableView->currentIndex();
    // Row 0 is skipped, and only the three text columns can be copied down.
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
    FileRecord *record = editablePlaceholder(quint32(target));
    if (!record)
        return;
    const TextColumn &text = *textColumn(column);
    // The category comes from this page only; the other texts also from earlier pages.
    const quint64 lowest = text.kind == RecordText::category ? volDisplayOffset : 0;
    // Walks upward from position-1 through lowest inclusive, and copies the first text that is
    // marked present and is non-empty; if none is found, nothing is copied but the catalogue is
    // still marked modified.
    for (quint64 source = position; source-- > lowest;) {
        const qint64 volume = model->volumeAtPosition(source);
        const FileRecord *from = volume < 0 ? nullptr : volumePlaceholder(catalogue, quint32(volume));
        if (!from || !(from->flags & text.present))
            continue;
        const QString copied = catalogue.texts.text(*from, text.kind);
        if (copied.isEmpty())
            continue;
        catalogue.texts.setText(*record, text.kind, copied);
        record->editFlags |= text.edited;
        record->flags |= text.present;
        break;
    }
    setModified(catalogue, true);
    // The texts appear in both tables, so the file table and the whole volume page are refreshed.
    owner->fileTableModel->refreshAllCells();
    if (model->rowCount() > 0 && model->columnCount() > 0)
        emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
}

void VollistWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QTableView *view = ui->tableView;
    // rowAt gives -1 below the last row or outside the rows, which disables Delete.
    volContextRow = view->rowAt(view->viewport()->mapFromGlobal(event->globalPos()).y());
    volDeleteAction->setEnabled(volContextRow >= 0);
    QMenu menu(this);
    menu.addAction(volDeleteAction);
    menu.exec(event->globalPos());
}

void VollistWindow::beginArrayChange()
{
    // The file table shows no data while the catalogue's arrays change; endArrayChange reselects
    // all records before data is shown again.
    owner->fileTableModel->setHasData(false);
}

void VollistWindow::endArrayChange()
{
    catalogue.selectAllRecords();
    owner->fileTableModel->setHasData(true);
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
    // Edits stay disconnected while the question is open and are reconnected at the end whatever
    // the answer.
    disconnectEdits();
    model->setVolumeHighlight(int(position));
    ui->tableView->viewport()->update();
    const QString name = catalogue.volumeRecords[volume].name;
    const int answer = catalogHost().ask(this, CatalogHost::Icon::Question, tr("Delete disk"),
                                         tr("Delete volume %1 (highlighted)?").arg(name), QString(),
                                         {tr("&Yes"), tr("&No")}, 1, 1);
    model->clearVolumeHighlight();
    ui->tableView->viewport()->update();
    if (answer == 0) {
        beginArrayChange();
        if (!removeVolume(catalogue, this, name, volume))
            catalogHost().showMessage(this, CatalogHost::Icon::Critical, tr("Error"),
                                      tr("Unable to remove volume, something is seriously awry"));
        // The array change is ended even when removal fails, so the file table gets its data back.
        endArrayChange();
        slot_updateVolDisplay(false);
        relayDiskNames();
        volumesChanged = true;
    }
    connectEdits();
}

void VollistWindow::slot_pushButtonPurgeClicked()
{
    const quint32 before = catalogue.volumeCount;
    beginArrayChange();
    purgeDuplicateVolumes(catalogue, this, false);
    // If the purge removed nothing, only the file table's data is restored, without reselecting
    // records or flagging a change.
    if (catalogue.volumeCount < before) {
        endArrayChange();
        volumesChanged = true;
    } else {
        owner->fileTableModel->setHasData(true);
    }
    slot_updateVolDisplay(false);
}
