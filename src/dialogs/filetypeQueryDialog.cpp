/*
 * Builds a QueryProgram from a selection mode and the checked file-type boxes, then runs it on the
 * catalogue document. The query button is enabled only while some box is checked, and when it is
 * disabled its tool tip says why. Every box change rechecks this through slot_checkboxChanged.
 */
#include "dialogs/filetypeQueryDialog.h"

#include "ui_filetypeQueryDialog.h"

#include "catalog/queries/queryProgram.h"
#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "dialogs/queryOptionButtons.h"

#include <QRegularExpression>

#include <algorithm>

FiletypeQueryDialog::FiletypeQueryDialog(CatalogueDocument &searched, QWidget *parent, const FollowedSwitch &hide)
    : DialogFrame(parent, QStringLiteral("FiletypeQuery"), QPoint(400, 175),
                  tableDialogKeys(KeyAction::Run, KeyAction::Run))
    , document(searched)
    , hidePlaceholders(hide)
    , ui(std::make_unique<Ui::FiletypeQueryDialog>())
{
    ui->setupUi(this);
    restoreFrameGeometry();
    // Tool tips appear even while the dialog is not the active window, so the hint on the disabled
    // button can still show.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    ui->pushButton_query->setDefault(true);
    connect(ui->pushButton_query, &QPushButton::clicked, this, &FiletypeQueryDialog::slot_pushButtonQueryClicked);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &FiletypeQueryDialog::slot_pushButtonCloseClicked);
    for (QCheckBox *box : typeBoxes())
        connect(box, &QCheckBox::stateChanged, this, &FiletypeQueryDialog::slot_checkboxChanged);
    // Called once so that the button and its tool tip match the boxes as loaded.
    slot_checkboxChanged(Qt::Unchecked);
}

FiletypeQueryDialog::~FiletypeQueryDialog() = default;

QList<QCheckBox *> FiletypeQueryDialog::typeBoxes() const
{
    // The name is a regular expression found anywhere in an object name, so every child box named
    // checkBox_... is included.
    return findChildren<QCheckBox *>(QRegularExpression(QStringLiteral("checkBox*")));
}

// Return and Enter run the query even with no box checked: the mode code alone.
void FiletypeQueryDialog::runRequested()
{
    slot_pushButtonQueryClicked();
}

void FiletypeQueryDialog::slot_pushButtonQueryClicked()
{
    // With no volumes there is nothing to query.
    if (document.catalogue().volumeCount == 0)
        return;
    // Each checked box adds its code in this order, after the mode code.
    const std::pair<const QCheckBox *, int> kinds[] = {{ui->checkBox_fonts, FontFilesCode},
                                                       {ui->checkBox_graphics, GraphicsFilesCode},
                                                       {ui->checkBox_movies, VideoFilesCode},
                                                       {ui->checkBox_self_extracting, SelfExtractingCode},
                                                       {ui->checkBox_sound, SoundFilesCode}};
    QueryProgram program;
    program.hidePlaceholders = hidePlaceholders.isOn();
    const int mode = selectionModeCode(ui->radioButton_add_to, ui->radioButton_pick_from,
                                       ui->radioButton_exclude_from);
    if (mode != 0)
        program.append(mode);
    for (const auto &[box, code] : kinds) {
        if (box->isChecked())
            program.append(code);
    }
    document.query(program);
}

void FiletypeQueryDialog::slot_checkboxChanged(int)
{
    const QList<QCheckBox *> boxes = typeBoxes();
    // Every type box is checked, not only the one that changed, so the state stays right whichever
    // box fired.
    const bool anyChecked =
        std::any_of(boxes.begin(), boxes.end(), [](const QCheckBox *box) { return box->isChecked(); });
    ui->pushButton_query->setEnabled(anyChecked);
    ui->pushButton_query->setToolTip(anyChecked ? QString()
                                                : tr("<html><head/><body><p>Check at least one file type to enable "
                                                     "this query button.</p></body></html>"));
}
