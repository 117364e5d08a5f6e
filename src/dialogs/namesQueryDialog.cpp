/*
 * Runs a query on one chosen field of the catalogue's records. The constructor couples each radio
 * button to its field. A Query click or Return reads whichever button is on and checks the pattern
 * unless the field is the volume. It then stores the box in the shared hide-placeholders switch,
 * adds the file-name text to the history and hands a program to the document. The volume list
 * follows the document: when its volumes change, the model is invalidated and the choice cleared,
 * and picking a volume switches the volume button on.
 */
#include "dialogs/namesQueryDialog.h"

#include "ui_namesQueryDialog.h"

#include "widgets/volComboModel.h"
#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "catalog/queries/namesQuery.h"
#include "dialogs/queryOptionButtons.h"
#include "dialogs/searchHistory.h"
#include "dialogs/searchStringCheck.h"

#include <QCompleter>
#include <QStringListModel>

NamesQueryDialog::NamesQueryDialog(CatalogueDocument &searched, QWidget *parent, FollowedSwitch &hide,
                                   QStringListModel *searchHistory, QCompleter *completer, VolComboModel *volumes)
    : DialogFrame(parent, QStringLiteral("NamesQuery"), QPoint(-400, 150),
                  tableDialogKeys(KeyAction::Run, KeyAction::Run))
    , document(searched)
    , ui(std::make_unique<Ui::NamesQueryDialog>())
    , history(searchHistory)
    , volumeModel(volumes)
    , hidePlaceholders(hide)
{
    ui->setupUi(this);
    if (volumeModel)
        ui->comboBox_vols->setModel(volumeModel);
    // This runs before the currentIndexChanged connection below, so clearing the choice here does
    // not switch the volume button on.
    ui->comboBox_vols->setCurrentIndex(-1);
    restoreFrameGeometry();
    ui->radioButton_filename->setChecked(true);
    ui->pushButton_query->setDefault(true);
    ui->radioButton_new_query->setChecked(true);
    // Kept as a member so the box and the switch stay alike for the dialog's whole life.
    hideBoxFollower = followPlaceholderSwitch(ui->checkBox_no_dot_id, hidePlaceholders);
    if (volumeModel)
        volumeModel->resortLater();
    ui->lineEdit_filename->setCompleter(completer);
    ui->lineEdit_filename->setHistoryModel(history);
    connect(ui->pushButton_query, &QPushButton::clicked, this, &NamesQueryDialog::slot_pushButtonQueryClicked);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &NamesQueryDialog::slot_pushButtonCloseClicked);
    connect(ui->comboBox_vols, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NamesQueryDialog::slot_comboBoxVolsChanged);
    connect(&document, &CatalogueDocument::volumesChanged, this, &NamesQueryDialog::slot_diskListChanged);
    coupleFields();
    setFocus();
    ui->lineEdit_filename->setFocus();
}

NamesQueryDialog::~NamesQueryDialog() = default;

void NamesQueryDialog::coupleFields()
{
    const std::pair<QAbstractButton *, QLineEdit *> lineFields[] = {
        {ui->radioButton_filename, ui->lineEdit_filename}, {ui->radioButton_subdir, ui->lineEdit_subdir},
        {ui->radioButton_comment, ui->lineEdit_comment},   {ui->radioButton_category, ui->lineEdit_category},
        {ui->radioButton_extra, ui->lineEdit_extra}};
    for (const auto &[radio, field] : lineFields) {
        // Before C++20 a lambda cannot capture structured bindings, so each one is copied into an
        // init-capture. The field or radio button is also the connection's context, so the
        // connection ends with that widget.
        connect(radio, &QAbstractButton::toggled, field, [field = field](bool on) {
            if (on)
                field->setFocus();
        });
        // Only non-empty text switches the button on, so clearing a field leaves the current
        // choice alone.
        connect(field, &QLineEdit::textChanged, radio, [radio = radio](const QString &text) {
            if (!text.isEmpty())
                radio->setChecked(true);
        });
    }
    connect(ui->radioButton_disk, &QAbstractButton::toggled, ui->comboBox_vols, [this](bool on) {
        if (on)
            ui->comboBox_vols->setFocus();
    });
}

void NamesQueryDialog::runRequested()
{
    slot_pushButtonQueryClicked();
}

void NamesQueryDialog::slot_pushButtonQueryClicked()
{
    // With no volume catalogued there is nothing to search, and the dialog stays silent.
    if (document.catalogue().volumeCount == 0)
        return;
    // With none of the other buttons on, the query falls back to the file-name field and its text.
    NamesField field = NamesField::FileName;
    QString typed = ui->lineEdit_filename->text();
    if (ui->radioButton_subdir->isChecked()) {
        field = NamesField::Subdir;
        typed = ui->lineEdit_subdir->text();
    } else if (ui->radioButton_disk->isChecked()) {
        field = NamesField::Disk;
        typed = ui->comboBox_vols->currentText();
    } else if (ui->radioButton_comment->isChecked()) {
        field = NamesField::Comment;
        typed = ui->lineEdit_comment->text();
    } else if (ui->radioButton_category->isChecked()) {
        field = NamesField::Category;
        typed = ui->lineEdit_category->text();
    } else if (ui->radioButton_extra->isChecked()) {
        field = NamesField::Extra;
        typed = ui->lineEdit_extra->text();
    }
    // A volume name is always matched as it stands, whatever its brackets.
    if (field != NamesField::Disk && !searchStringAccepted(this, namesFieldPattern(field, typed)))
        return;
    // A run takes the box as it stands.
    hidePlaceholders.set(ui->checkBox_no_dot_id->isChecked());
    const int selectionMode = selectionModeCode(ui->radioButton_add_to, ui->radioButton_pick_from,
                                                ui->radioButton_exclude_from);
    // The text joins the history before the table shows what it found.
    if (history)
        addSearchHistory(*history, ui->lineEdit_filename->text());
    // The placeholder flag is read back from the switch just set, so the program and every other
    // view of the switch agree.
    document.query(namesQueryProgram(field, typed, ui->checkBox_ignore_diacritical->isChecked(), selectionMode,
                                     hidePlaceholders.isOn()));
}

void NamesQueryDialog::slot_comboBoxVolsChanged()
{
    ui->radioButton_disk->setChecked(true);
}

void NamesQueryDialog::slot_diskListChanged()
{
    if (volumeModel)
        volumeModel->invalidate();
    // Index -1 shows no volume, so a name from the old list is never queried.
    ui->comboBox_vols->setCurrentIndex(-1);
}
