/*
 * Turns the dialog's choices into a QueryProgram for the catalogue document: one archive query
 * code, the placeholder switch and an optional selection-mode code. The query button and the
 * Return key go through the same slot, and typing a name checks the by-name option.
 */
#include "dialogs/archivesQueryDialog.h"

#include "ui_archivesQueryDialog.h"

#include "catalog/catalogHost.h"
#include "catalog/queries/queryProgram.h"
#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "dialogs/queryOptionButtons.h"

ArchivesQueryDialog::ArchivesQueryDialog(CatalogueDocument &searched, QWidget *parent, const FollowedSwitch &hide)
    : DialogFrame(parent, QStringLiteral("ArchivesQuery"), QPoint(0, -50),
                  tableDialogKeys(KeyAction::Run, KeyAction::Run))
    , document(searched)
    , hidePlaceholders(hide)
    , ui(std::make_unique<Ui::ArchivesQueryDialog>())
{
    ui->setupUi(this);
    restoreFrameGeometry();
    ui->pushButton_query->setDefault(true);
    connect(ui->pushButton_query, &QPushButton::clicked, this, &ArchivesQueryDialog::slot_pushButtonQueryClicked);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &ArchivesQueryDialog::slot_pushButtonCloseClicked);
    connect(ui->radioButton_arc_by_name, &QRadioButton::toggled, this,
            &ArchivesQueryDialog::slot_radioButtonArcByNameToggled);
    connect(ui->lineEdit_arcname, &QLineEdit::textChanged, this, &ArchivesQueryDialog::slot_lineEditArcnameChanged);
}

ArchivesQueryDialog::~ArchivesQueryDialog() = default;

void ArchivesQueryDialog::runRequested()
{
    slot_pushButtonQueryClicked();
}

void ArchivesQueryDialog::slot_pushButtonQueryClicked()
{
    // With no volumes there is nothing to query, so the request does nothing.
    if (document.catalogue().volumeCount == 0)
        return;
    QueryProgram program;
    if (ui->radioButton_arc_by_name->isChecked()) {
        // As typed: no stars added; the match ignores case.
        program.archivePattern = ui->lineEdit_arcname->text();
        // An invalid pattern would match nothing, so checking it here gives the user a warning
        // instead of an empty result.
        if (!WildcardPattern(program.archivePattern).isValid()) {
            catalogHost().showMessage(
                this, CatalogHost::Icon::Warning, tr("Invalid archive name"),
                tr("The archive name has a \"[\" without its closing \"]\"; nothing was searched."));
            return;
        }
        program.append(ArchivesByNameCode);
    } else if (ui->radioButton_arc_and_contents->isChecked()) {
        program.append(ArchivesAndContentsCode);
    } else {
        program.append(ArchiveFilesCode);
    }
    // The switch is read at each query, so its current state always applies.
    program.hidePlaceholders = hidePlaceholders.isOn();
    const int mode = selectionModeCode(ui->radioButton_add_to, ui->radioButton_pick_from,
                                       ui->radioButton_exclude_from);
    // Only a nonzero mode code is appended, and it comes after the query code.
    if (mode != 0)
        program.append(mode);
    document.query(program);
}

void ArchivesQueryDialog::slot_radioButtonArcByNameToggled(bool checked)
{
    // Moves the focus to the name field so the name can be typed right away.
    if (checked)
        ui->lineEdit_arcname->setFocus();
}

void ArchivesQueryDialog::slot_lineEditArcnameChanged()
{
    // Typing a name picks the by-name query; emptying the field leaves the choice as it was.
    if (!ui->lineEdit_arcname->text().isEmpty())
        ui->radioButton_arc_by_name->setChecked(true);
}
