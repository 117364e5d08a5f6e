#pragma once

#include "widgets/dialogFrame.h"

#include <memory>

class VolComboModel;
struct Catalogue;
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
    SpecialQueryDialog(Catalogue &catalogue, QWidget *parent, VolComboModel *volumes);
    ~SpecialQueryDialog() override;

    Ui::SpecialQueryDialog *form() const { return ui.get(); }

signals:
    // The selection was sorted by `program`: the sort the main window shows and sorts by next.
    void signal_sortProgramUsed(const SortProgram &program);
    // The query marked the entries it drops; the selection's owner removes them and redisplays.
    void signal_removeSeparatorsNeeded();

public slots:
    // The volume list changed: no volume is chosen, and the picker's list is rebuilt when it opens.
    void slot_diskListChanged();

private slots:
    void slot_pushButtonQueryDupClicked();
    void slot_pushButtonQueryUniqClicked();
    void slot_pushButtonQueryBackupClicked();

private:
    void queryDuplicates(bool keepMatches, bool requireSize, bool requireTime);

    Catalogue &catalogue;
    VolComboModel *volumeModel;
    std::unique_ptr<Ui::SpecialQueryDialog> ui;
};
