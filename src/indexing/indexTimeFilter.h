#pragma once

#include "widgets/dialogFrame.h"

#include <memory>

class QPlainTextEdit;

namespace Ui {
class IndexTimeFilter;
}

// Edits the index-time filter lists and their switches. Not modal: Accept
// changes them for the rest of the run, Accept and save stores them too;
// Cancel, or closing the window, leaves them as they were. A disk being
// indexed keeps the filters it started with.
class IndexTimeFilter : public DialogFrame
{
    Q_OBJECT

public:
    // `drive`: the drive whose folders the Browse buttons offer, as drive-relative paths.
    IndexTimeFilter(QWidget *parent, const QString &drive);
    ~IndexTimeFilter() override;

    Ui::IndexTimeFilter *form() const { return ui.get(); }

private slots:
    void slot_sortallClicked();
    void slot_clearDirExcludeClicked();
    void slot_clearDirIncludeClicked();
    void slot_clearFileExcludeClicked();
    void slot_clearFileIncludeClicked();
    void slot_cancelClicked();
    void slot_acceptClicked();
    void slot_saveAndAcceptClicked();
    void slot_buttonBrowseDirExcludeClicked();
    void slot_buttonBrowseDirIncludeClicked();

private:
    void applyFilterSwitches();
    void readFilterLists();
    void browseInto(QPlainTextEdit *box, const QString &title);

    std::unique_ptr<Ui::IndexTimeFilter> ui;
    QString browsedDrive;
};
