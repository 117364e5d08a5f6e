/*
 * Dialog that runs the catalogue's special queries. The duplicate and unique buttons pass their
 * own size and time checkboxes, together with the shared one-hour and only-displayed options, to
 * CatalogueDocument::queryDuplicates. The backup button asks CatalogueDocument::queryNotBackedUp
 * about the volume chosen in a picker backed by the shared volume model. Each query does nothing
 * while the catalogue has no volumes. When the document's volumes change, the picker drops its
 * choice and its model is invalidated.
 */
#include "dialogs/specialQueryDialog.h"

#include "ui_specialQueryDialog.h"

#include "widgets/volComboModel.h"
#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "catalog/queries/specialQueries.h"

#include <QGuiApplication>

SpecialQueryDialog::SpecialQueryDialog(CatalogueDocument &searched, QWidget *parent, VolComboModel *volumes)
    : DialogFrame(parent, QStringLiteral("SpecialQuery"), QPoint(400, -100),
                  tableDialogKeys(KeyAction::Ignore, KeyAction::Ignore))
    , document(searched)
    , volumeModel(volumes)
    , ui(std::make_unique<Ui::SpecialQueryDialog>())
{
    ui->setupUi(this);
    restoreFrameGeometry();
    ui->comboBox_vols->setModel(volumeModel);
    // Starts with no volume chosen, so the backup query does nothing until the user picks one.
    ui->comboBox_vols->setCurrentIndex(-1);
    volumeModel->resortLater();
    connect(ui->pushButton_query_dup, &QPushButton::clicked, this, &SpecialQueryDialog::slot_pushButtonQueryDupClicked);
    connect(ui->pushButton_query_uniq, &QPushButton::clicked, this,
            &SpecialQueryDialog::slot_pushButtonQueryUniqClicked);
    connect(ui->pushButton_query_backup, &QPushButton::clicked, this,
            &SpecialQueryDialog::slot_pushButtonQueryBackupClicked);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &SpecialQueryDialog::slot_pushButtonCloseClicked);
    connect(&document, &CatalogueDocument::volumesChanged, this, &SpecialQueryDialog::slot_diskListChanged);
}

SpecialQueryDialog::~SpecialQueryDialog() = default;

void SpecialQueryDialog::slot_diskListChanged()
{
    volumeModel->invalidate();
    ui->comboBox_vols->setCurrentIndex(-1);
}

void SpecialQueryDialog::slot_pushButtonQueryDupClicked()
{
    queryDuplicates(true, ui->checkBox_dup_size->isChecked(), ui->checkBox_dup_time->isChecked());
}

void SpecialQueryDialog::slot_pushButtonQueryUniqClicked()
{
    // Unique files are the duplicate query run with keepMatches false.
    queryDuplicates(false, ui->checkBox_uniq_size->isChecked(), ui->checkBox_uniq_time->isChecked());
}

void SpecialQueryDialog::queryDuplicates(bool keepMatches, bool requireSize, bool requireTime)
{
    if (document.catalogue().volumeCount == 0)
        return;
    DuplicateQuery query;
    query.keepMatches = keepMatches;
    query.requireSize = requireSize;
    query.requireTime = requireTime;
    query.allowHour = ui->checkBox_ignoreOneHour->isChecked();
    query.onlyDisplayed = ui->checkBox_only_displayed->isChecked();
    document.queryDuplicates(this, query);
}

void SpecialQueryDialog::slot_pushButtonQueryBackupClicked()
{
    if (document.catalogue().volumeCount == 0)
        return;
    // A negative number means the picker's row stands for no volume, as when nothing is chosen;
    // the query is then skipped.
    const qint64 volume = volumeModel->volumeAtRow(ui->comboBox_vols->currentIndex());
    if (volume < 0)
        return;
    // The wait cursor shows while queryNotBackedUp runs and is restored once it returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    document.queryNotBackedUp(this, quint32(volume), ui->checkBox_only_displayed->isChecked());
    QGuiApplication::restoreOverrideCursor();
}
