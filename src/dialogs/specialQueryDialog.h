#pragma once

#include "widgets/dialogFrame.h"

#include <memory>

class VolComboModel;
class CatalogueDocument;
struct DuplicateQuery;

namespace Ui {
class SpecialQueryDialog;
}

// Duplicate files, unique files and the files of one volume not backed up on
// another: queries that replace the selection, so no selection mode applies.
class SpecialQueryDialog : public DialogFrame
{
    Q_OBJECT

public:
    // The volume picker shows `volumes`, the main window's name-sorted list.
    SpecialQueryDialog(CatalogueDocument &document, QWidget *parent, VolComboModel *volumes);
    ~SpecialQueryDialog() override;

    Ui::SpecialQueryDialog *form() const { return ui.get(); }

public slots:
    // The document's volumes changed: no volume is chosen, and the picker's list is rebuilt when it opens.
    void slot_diskListChanged();

private slots:
    void slot_pushButtonQueryDupClicked();
    void slot_pushButtonQueryUniqClicked();
    void slot_pushButtonQueryBackupClicked();

private:
    void queryDuplicates(bool keepMatches, bool requireSize, bool requireTime);

    CatalogueDocument &document;
    VolComboModel *volumeModel;
    std::unique_ptr<Ui::SpecialQueryDialog> ui;
};
