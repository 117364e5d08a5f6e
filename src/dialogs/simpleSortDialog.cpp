/*
 * Sorts the selected records by one of three fixed key orders. Each button passes its keys to
 * sortBy, which builds a sort program and hands it to the document with the parent window. The
 * custom sort button only forwards its click as a signal.
 */
#include "dialogs/simpleSortDialog.h"

#include "ui_simpleSortDialog.h"

#include "catalog/sorts/recordComparison.h"
#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"

SimpleSortDialog::SimpleSortDialog(CatalogueDocument &sorted, QWidget *parent)
    : DialogFrame(parent, QStringLiteral("SimpleSort"), QPoint(-400, 0),
                  tableDialogKeys(KeyAction::Ignore, KeyAction::Ignore))
    , document(sorted)
    , ui(std::make_unique<Ui::SimpleSortDialog>())
{
    ui->setupUi(this);
    restoreFrameGeometry();
    ui->pushButton_sort_fn_ext->setFocus();
    connect(ui->pushButton_sort_fn_ext, &QPushButton::clicked, this,
            &SimpleSortDialog::slot_pushButtonSortFnExtClicked);
    connect(ui->pushButton_sort_ext_fn, &QPushButton::clicked, this,
            &SimpleSortDialog::slot_pushButtonSortExtFnClicked);
    connect(ui->pushButton_sort_timestamp_fn_ext, &QPushButton::clicked, this,
            &SimpleSortDialog::slot_pushButtonSortTimestampFnExtClicked);
    connect(ui->pushButton_sort_close, &QPushButton::clicked, this,
            &SimpleSortDialog::slot_pushButtonCloseClicked);
    connect(ui->pushButton_sort_advanced, &QPushButton::clicked, this,
            &SimpleSortDialog::signal_customSortsRequested);
}

SimpleSortDialog::~SimpleSortDialog() = default;

void SimpleSortDialog::sortBy(std::initializer_list<int> keys)
{
    // With nothing selected there is nothing to sort, and no message is shown.
    if (document.catalogue().selectionCount == 0)
        return;
    SortProgram program;
    for (int key : keys)
        program.append(key, program.keyCount == 0 && ui->checkBox_reverse_sort->isChecked() ? -1 : 1);
    document.sort(parentWidget(), program);
}

void SimpleSortDialog::slot_pushButtonSortFnExtClicked()
{
    sortBy({BaseNameKey, ExtensionKey});
}

void SimpleSortDialog::slot_pushButtonSortExtFnClicked()
{
    sortBy({ExtensionKey, BaseNameKey});
}

void SimpleSortDialog::slot_pushButtonSortTimestampFnExtClicked()
{
    sortBy({TimestampKey, BaseNameKey, ExtensionKey});
}
