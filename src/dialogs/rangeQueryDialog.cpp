/*
 * Collects optional bounds on volume number, date and size from fields guarded by check boxes,
 * refuses bounds that cannot match anything, and otherwise runs a range program in the chosen
 * selection mode. The query button is enabled only while a bound is checked, though Return runs
 * the query regardless. The placeholder switch is only read here, never set. Closing the dialog
 * asks for the file table's focus back.
 */
#include "dialogs/rangeQueryDialog.h"

#include "ui_rangeQueryDialog.h"

#include "catalog/catalogHost.h"
#include "catalog/queries/rangeQuery.h"
#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "dialogs/queryOptionButtons.h"

#include <QCloseEvent>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

RangeQueryDialog::RangeQueryDialog(CatalogueDocument &searched, QWidget *parent, const FollowedSwitch &hide)
    : DialogFrame(parent, QStringLiteral("RangeQuery"), QPoint(-400, -50),
                  tableDialogKeys(KeyAction::Run, KeyAction::Run))
    , document(searched)
    , hidePlaceholders(hide)
    , ui(std::make_unique<Ui::RangeQueryDialog>())
{
    ui->setupUi(this);
    // Lets the tooltip on the disabled query button show even while this window is not the active
    // one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Each unit item carries its position in sizeUnits as data; checkedBounds passes that number
    // to sizeInBytes together with the spin box value.
    for (QComboBox *units : {ui->comboBox_min_size_unit, ui->comboBox_max_size_unit}) {
        for (size_t i = 0; i < sizeUnits.size(); ++i)
            units->addItem(QString::fromLatin1(sizeUnits[i].text), int(i));
    }
    // The upper date starts at the moment the dialog opens.
    ui->dateTimeEdit_latest->setDateTime(QDateTime::currentDateTime());
    restoreFrameGeometry();
    ui->pushButton_search->setDefault(true);
    ui->radioButton_new_query->setChecked(true);
    connect(ui->pushButton_search, &QPushButton::clicked, this, &RangeQueryDialog::slot_pushButtonSearchClicked);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &RangeQueryDialog::slot_pushButtonCloseClicked);
    for (QCheckBox *box : findChildren<QCheckBox *>(QRegularExpression(QStringLiteral("checkBox*"))))
        connect(box, &QCheckBox::stateChanged, this, &RangeQueryDialog::slot_checkboxChanged);
    // Called once by hand so the button and its tooltip match the boxes' initial states before any
    // box changes.
    slot_checkboxChanged(0);
}

RangeQueryDialog::~RangeQueryDialog() = default;

void RangeQueryDialog::slot_checkboxChanged(int)
{
    const QCheckBox *boxes[] = {ui->checkBox_disk_num_from, ui->checkBox_disk_num_to, ui->checkBox_earliest,
                                ui->checkBox_latest,        ui->checkBox_min_size,    ui->checkBox_max_size};
    const bool anyChecked =
        std::any_of(std::begin(boxes), std::end(boxes), [](const QCheckBox *box) { return box->isChecked(); });
    ui->pushButton_search->setEnabled(anyChecked);
    // An empty tooltip removes the hint once a bound is checked.
    ui->pushButton_search->setToolTip(anyChecked ? QString()
                                                 : tr("<html><head/><body><p>Check at least one range option to "
                                                      "enable this query button.</p></body></html>"));
}

// Return and Enter run the query even with no box checked: the mode alone decides.
void RangeQueryDialog::runRequested()
{
    slot_pushButtonSearchClicked();
}

RangeBounds RangeQueryDialog::checkedBounds() const
{
    // Unchecked bounds keep whatever RangeBounds starts with; only checked boxes fill theirs in.
    RangeBounds bounds;
    if (ui->checkBox_disk_num_from->isChecked())
        bounds.diskNumberFrom = quint32(ui->spinBox_disk_num_from->value());
    if (ui->checkBox_disk_num_to->isChecked())
        bounds.diskNumberTo = quint32(ui->spinBox_disk_num_to->value());
    if (ui->checkBox_earliest->isChecked())
        bounds.earliest = ui->dateTimeEdit_earliest->dateTime();
    if (ui->checkBox_latest->isChecked())
        bounds.latest = ui->dateTimeEdit_latest->dateTime();
    if (ui->checkBox_min_size->isChecked())
        bounds.minSize =
            sizeInBytes(quint32(ui->spinBox_min_size->value()), ui->comboBox_min_size_unit->currentData().toInt());
    if (ui->checkBox_max_size->isChecked())
        bounds.maxSize =
            sizeInBytes(quint32(ui->spinBox_max_size->value()), ui->comboBox_max_size_unit->currentData().toInt());
    return bounds;
}

void RangeQueryDialog::slot_pushButtonSearchClicked()
{
    if (document.catalogue().volumeCount == 0)
        return;
    const RangeBounds bounds = checkedBounds();
    QString problem;
    // Only the one problem that rangeProblem returns is reported, and the query runs only on
    // RangeProblem::None.
    switch (rangeProblem(bounds)) {
    case RangeProblem::DiskNumbers:
        problem = tr("You've requested a range of disk numbers with the lower limit larger than the upper.  This can't "
                     "match anything.  Please fix and retry.");
        break;
    case RangeProblem::Dates:
        problem = tr("You've requested a time range with the lower limit after the upper.  This can't match anything.  "
                     "Please fix and retry.");
        break;
    case RangeProblem::Sizes:
        problem = tr("You've requested a minimum file size greater than the maximum file size.  This can't match "
                     "anything.  Please fix and retry.");
        break;
    case RangeProblem::None:
        break;
    }
    if (!problem.isEmpty()) {
        catalogHost().showMessage(this, CatalogHost::Icon::Warning, tr("Impossible request"), problem);
        return;
    }
    const int mode = selectionModeCode(ui->radioButton_add_to, ui->radioButton_pick_from,
                                       ui->radioButton_exclude_from);
    // The switch is read as it stands, since this dialog has no box to change it.
    document.query(rangeQueryProgram(bounds, mode, hidePlaceholders.isOn()));
}

void RangeQueryDialog::closeEvent(QCloseEvent *event)
{
    // Every accepted close first asks for the file table's focus.
    emit signal_tableFocusWanted();
    event->accept();
}
