/*
 * Edits the table design in a form with one set of controls per display field, while a separate
 * preview window redraws on each change. The form shows rows and columns 1-based, and
 * loadDesignIntoForm and formDesign convert to and from the 0-based design. Preset buttons refill
 * the form. Accept validates the form and puts it in force through the shared TableDesignSetting.
 * Save writes the form to the settings' TableFormat array, asking first when the form is
 * inconsistent. Restore reads that array back into the form only. closeEvent tells the preview to
 * close however the window is closed.
 */
#include "options/tableDesignDialog.h"

#include "ui_tableDesignDialog.h"

#include "catalog/catalogHost.h"
#include "widgets/clickableLabel.h"
#include "widgets/settingsStore.h"

#include <QCloseEvent>

#include <algorithm>

namespace {

// These equal the combo box indexes of Left, Center and Right in the order loadDesignIntoForm adds
// them.
constexpr int justifyLeft = 0;
constexpr int justifyCenter = 1;
constexpr int justifyRight = 2;

const QString tableFormatKey = QStringLiteral("TableFormat");

// The form's controls are named after their field: "spinBox_row_07" is the row of field 7.
template <typename Widget>
Widget *fieldChild(const QWidget *form, const char *stem, int field)
{
    // Field numbers are zero-padded to two digits, so field 3 of stem "checkBox_" is
    // "checkBox_03". findChild returns null when no control has that name.
    return form->findChild<Widget *>(QLatin1String(stem) + QStringLiteral("%1").arg(field, 2, 10, QLatin1Char('0')));
}

} // namespace

TableDesignDialog::TableDesignDialog(QWidget *parent, TableDesignSetting &design)
    : DialogFrame(parent, QStringLiteral("TableDesign"), QPoint(0, -170),
                  tableDialogKeys(KeyAction::Ignore, KeyAction::Ignore))
    , inForce(design)
    , ui(std::make_unique<Ui::TableDesignDialog>())
{
    ui->setupUi(this);
    restoreFrameGeometry();
    // Must run before the connections below, which use the controls it finds.
    findFieldControls();

    connect(ui->pushButton_accept, &QPushButton::clicked, this, &TableDesignDialog::slot_pushButtonAcceptClicked);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &TableDesignDialog::slot_pushButtonCancelClicked);
    connect(ui->pushButton_restore, &QPushButton::clicked, this, &TableDesignDialog::slot_pushButtonRestoreClicked);
    connect(ui->pushButton_save, &QPushButton::clicked, this, &TableDesignDialog::slot_pushButtonSaveClicked);
    connect(ui->pushButton_simple, &QPushButton::clicked, this, &TableDesignDialog::slot_layoutSimple);
    connect(ui->pushButton_simple_pv, &QPushButton::clicked, this, &TableDesignDialog::slot_layoutSimplePv);
    connect(ui->pushButton_complete_1r, &QPushButton::clicked, this, &TableDesignDialog::slot_layoutComplete1r);
    connect(ui->pushButton_complete_2r, &QPushButton::clicked, this, &TableDesignDialog::slot_layoutComplete2r);

    // The preview belongs to the main window, like the designer; it goes when told to.
    previewWindow = new TablePreview(this, parent);
    // A change to any of a field's controls redraws the preview.
    for (const FieldControls &field : fields) {
        connect(field.shown, &QCheckBox::stateChanged, previewWindow, &TablePreview::slot_drawPreview);
        for (QSpinBox *box : {field.row, field.column, field.height, field.width})
            connect(box, QOverload<int>::of(&QSpinBox::valueChanged), previewWindow, &TablePreview::slot_drawPreview);
        connect(field.justification, QOverload<int>::of(&QComboBox::currentIndexChanged), previewWindow,
                &TablePreview::slot_drawPreview);
    }
    // The preview deletes itself once it is closed.
    previewWindow->setAttribute(Qt::WA_DeleteOnClose);
    previewWindow->show();
    connect(this, &TableDesignDialog::signal_drawPreview, previewWindow, &TablePreview::slot_drawPreview);
    connect(this, &TableDesignDialog::signal_closePreview, previewWindow, &TablePreview::slot_closePreview);
    // Keys and wheel turns the preview does not use go to the file table as the designer's do.
    connect(previewWindow, &DialogFrame::signal_keyToTable, this, &DialogFrame::signal_keyToTable);
    connect(previewWindow, &DialogFrame::signal_wheelToTable, this, &DialogFrame::signal_wheelToTable);

    // Runs last because it writes to previewWindow, which must exist by this point.
    loadDesignIntoForm();
}

TableDesignDialog::~TableDesignDialog() = default;

void TableDesignDialog::findFieldControls()
{
    for (int i = 0; i < DisplayFieldCount; ++i) {
        FieldControls &field = fields[i];
        field.name = fieldChild<ClickableLabel>(this, "fieldname_", i);
        field.shown = fieldChild<QCheckBox>(this, "checkBox_", i);
        field.row = fieldChild<QSpinBox>(this, "spinBox_row_", i);
        field.column = fieldChild<QSpinBox>(this, "spinBox_col_", i);
        field.width = fieldChild<QSpinBox>(this, "spinBox_width_", i);
        field.height = fieldChild<QSpinBox>(this, "spinBox_height_", i);
        field.justification = fieldChild<QComboBox>(this, "comboBox_just_", i);
        // Each label toggles its own field's shown box; i is captured by value, so each lambda
        // keeps its own field.
        connect(field.name, &ClickableLabel::clicked, this, [this, i] { slot_fieldnameLabelClicked(i); });
    }
}

void TableDesignDialog::loadDesignIntoForm()
{
    // Each setter below fires a redraw through the connections. previewReady is false for all of
    // them, and one draw is requested once the form is complete.
    previewWindow->previewReady = false;
    for (int i = 0; i < DisplayFieldCount; ++i) {
        const TableDesignField &design = inForce.value()[i];
        const FieldControls &field = fields[i];
        field.shown->setChecked(design.enabled);
        // The design is 0-based and the spin boxes are 1-based: design row 0 shows as 1.
        field.row->setValue(design.row + 1);
        field.column->setValue(design.column + 1);
        field.height->setValue(design.height);
        field.width->setValue(design.width);
        // The combo is cleared before refilling, so repeated loads do not stack duplicate items.
        field.justification->clear();
        field.justification->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
        field.justification->setCurrentIndex(alignmentToJustification(design.alignment));
    }
    previewWindow->previewReady = true;
    emit signal_drawPreview();
}

DesignFields TableDesignDialog::formDesign() const
{
    DesignFields design;
    for (int i = 0; i < DisplayFieldCount; ++i) {
        const FieldControls &field = fields[i];
        TableDesignField &entry = design[i];
        entry.enabled = field.shown->isChecked();
        // Converted back to 0-based. The name is the label text without its '&' mnemonic marks.
        entry.row = field.row->value() - 1;
        entry.column = field.column->value() - 1;
        entry.height = field.height->value();
        entry.width = field.width->value();
        entry.alignment = justificationToAlignment(field.justification->currentIndex());
        entry.name = field.name->text().remove(QLatin1Char('&'));
    }
    return design;
}

bool TableDesignDialog::shrinkSpanOutsideGrid()
{
    for (const FieldControls &field : fields) {
        if (!field.shown->isChecked())
            continue;
        // The lowered box redraws the preview at once, which comes back here until the span fits.
        if (field.column->value() - 1 + field.width->value() > designGridColumns) {
            field.width->setValue(field.width->value() - 1);
            return true;
        }
        if (field.row->value() - 1 + field.height->value() > designGridRows) {
            field.height->setValue(field.height->value() - 1);
            return true;
        }
    }
    return false;
}

bool TableDesignDialog::designConsistent() const
{
    const DesignFields design = formDesign();
    // A form with every field hidden passes tableDesignIsValid, so at least one shown field is
    // required separately.
    const bool anyShown = std::any_of(design.begin(), design.end(), [](const TableDesignField &field) {
        return field.enabled;
    });
    return anyShown && tableDesignIsValid(design);
}

void TableDesignDialog::resetFields(bool shown)
{
    for (const FieldControls &field : fields) {
        // Column is not reset here; the presets set it for each field they place.
        field.row->setValue(1);
        field.height->setValue(1);
        field.width->setValue(1);
        field.justification->setCurrentIndex(justifyLeft);
        field.shown->setChecked(shown);
    }
}

void TableDesignDialog::place(DisplayField field, int row, int column, int justification)
{
    const FieldControls &controls = fields[field];
    // Row and column are the 1-based form values. The span stays as resetFields left it, 1 by 1.
    controls.shown->setChecked(true);
    controls.row->setValue(row);
    controls.column->setValue(column);
    controls.justification->setCurrentIndex(justification);
}

void TableDesignDialog::placeSimple()
{
    // Only the three placed fields are shown; the hidden fields keep whatever columns they had.
    resetFields(false);
    place(FilenameField, 1, 1);
    place(SizeField, 1, 2, justifyRight);
    place(TimestampField, 1, 3, justifyCenter);
}

void TableDesignDialog::slot_layoutSimple()
{
    placeSimple();
    emit signal_drawPreview();
}

void TableDesignDialog::slot_layoutSimplePv()
{
    placeSimple();
    place(VolumeField, 1, 4);
    place(SubdirectoryField, 1, 5);
    emit signal_drawPreview();
}

void TableDesignDialog::slot_layoutComplete1r()
{
    resetFields(true);
    // All ten fields go in row 1, columns 1 to 10, which is exactly the grid's width.
    for (int i = 0; i < DisplayFieldCount; ++i)
        place(DisplayField(i), 1, i + 1);
    fields[SizeField].justification->setCurrentIndex(justifyRight);
    fields[TimestampField].justification->setCurrentIndex(justifyCenter);
    emit signal_drawPreview();
}

void TableDesignDialog::slot_layoutComplete2r()
{
    // Two rows of five fields, each row filling columns 1 to 5.
    resetFields(true);
    place(FilenameField, 1, 1);
    place(ExtensionField, 1, 2);
    place(SizeField, 1, 3, justifyRight);
    place(TimestampField, 1, 4, justifyCenter);
    place(VolumeField, 1, 5);
    place(ExtraInfoField, 2, 1);
    place(CategoryField, 2, 2);
    place(SubdirectoryField, 2, 3);
    place(ArchiveField, 2, 4);
    place(CommentField, 2, 5);
    emit signal_drawPreview();
}

void TableDesignDialog::slot_fieldnameLabelClicked(int field)
{
    // Toggling emits stateChanged, which redraws the preview.
    fields[field].shown->toggle();
}

void TableDesignDialog::slot_pushButtonAcceptClicked()
{
    // An invalid design keeps the window open and leaves the design in force unchanged.
    if (!designConsistent()) {
        catalogHost().showMessage(this, CatalogHost::Icon::Warning, tr("Error"),
                                  tr("Table design has problems.  Any red cells indicate more than one value is "
                                     "assigned to the cell."));
        return;
    }
    // withPlacesOf is called on the design in force, so its translated labels are kept rather than
    // the form's label texts. set then notifies the followers.
    inForce.set(inForce.value().withPlacesOf(formDesign()));
    storeFrameGeometry();
    // close() also runs closeEvent, so the preview receives signal_closePreview(false) after this
    // true.
    emit signal_closePreview(true);
    close();
}

void TableDesignDialog::slot_pushButtonCancelClicked()
{
    storeFrameGeometry();
    emit signal_closePreview(true);
    close();
}

void TableDesignDialog::slot_pushButtonSaveClicked()
{
    if (!designConsistent()) {
        // The answer is the button's position, Save 0 and Don't save 1. Don't save is passed as
        // both of the last two arguments.
        const int dontSave = 1;
        const int answer = catalogHost().ask(
            nullptr, CatalogHost::Icon::Question, QString(),
            tr("<html><head/><body><p>The table design is not consistent.  You can save the design for later "
               "editing, but it will not be loaded automatically and at program startup you will get a warning "
               "that it was skipped.<p>Do you want to save this table design?</p></body></html>"),
            QString(), {tr("Save"), tr("Don't save")}, dontSave, dontSave);
        if (answer == dontSave)
            return;
    }
    // Written as the form shows them: 1-based row and column, and the combo index as the
    // justification, which loadStoredTableDesign converts back. Saving neither applies the design
    // nor closes the window.
    ScopedSettings settings(SettingsScope::Application);
    settings.beginWriteArray(tableFormatKey, DisplayFieldCount);
    for (int i = 0; i < DisplayFieldCount; ++i) {
        const FieldControls &field = fields[i];
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("enabled"), field.shown->isChecked());
        settings.setValue(QStringLiteral("row"), field.row->value());
        settings.setValue(QStringLiteral("column"), field.column->value());
        settings.setValue(QStringLiteral("height"), field.height->value());
        settings.setValue(QStringLiteral("width"), field.width->value());
        settings.setValue(QStringLiteral("justification"), field.justification->currentIndex());
    }
    settings.endArray();
}

void TableDesignDialog::slot_pushButtonRestoreClicked()
{
    ScopedSettings settings(SettingsScope::Application);
    // Same presence test as loadStoredTableDesign: without the tenth entry nothing is read and the
    // form stays as it was.
    if (!settings.contains(tableFormatKey + QStringLiteral("/10/enabled"))) {
        catalogHost().showMessage(this, CatalogHost::Icon::Warning, tr("Warning"),
                                  tr("No saved table design was found"));
        return;
    }
    // Only the form changes, and each setter redraws the preview; nothing is put in force until
    // Accept.
    settings.beginReadArray(tableFormatKey);
    for (int i = 0; i < DisplayFieldCount; ++i) {
        const FieldControls &field = fields[i];
        settings.setArrayIndex(i);
        // The spin boxes clamp what lies outside their ranges.
        field.shown->setChecked(settings.value(QStringLiteral("enabled"), false).toBool());
        field.row->setValue(settings.value(QStringLiteral("row"), 1).toInt());
        field.column->setValue(settings.value(QStringLiteral("column"), 1).toInt());
        field.height->setValue(settings.value(QStringLiteral("height"), 1).toInt());
        field.width->setValue(settings.value(QStringLiteral("width"), 1).toInt());
        // An unknown justification is left, as at start-up.
        const int justification = settings.value(QStringLiteral("justification"), justifyLeft).toInt();
        // A stored 7 maps to the left alignment, which maps back to index 0; stored 1 and 2 come
        // back unchanged.
        field.justification->setCurrentIndex(alignmentToJustification(justificationToAlignment(justification)));
    }
    settings.endArray();
}

void TableDesignDialog::closeEvent(QCloseEvent *event)
{
    // Runs for each close, including the window's own close button, so the preview is told to
    // close on every path.
    emit signal_closePreview(false);
    event->accept();
}
