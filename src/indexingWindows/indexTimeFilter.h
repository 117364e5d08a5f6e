#pragma once

#include "indexing/indexTimeFilterLists.h"
#include "widgets/dialogFrame.h"

#include <memory>

class QPlainTextEdit;

namespace Ui {
class IndexTimeFilter;
}

// Edits the index-time filter lists and their switches. Not modal: Accept
// hands them on for the rest of the run, Accept and save stores them too;
// Cancel, or closing the window, leaves them as they were. A disk being
// indexed keeps the filters it started with.
class IndexTimeFilter : public DialogFrame
{
    Q_OBJECT

public:
    // `drive`: the drive whose folders the Browse buttons offer, as drive-relative paths.
    IndexTimeFilter(QWidget *parent, const QString &drive, const IndexTimeFilterLists &filters);
    ~IndexTimeFilter() override;

    Ui::IndexTimeFilter *form() const { return ui.get(); }

signals:
    void signal_filtersAccepted(const IndexTimeFilterLists &filters);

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
    // The boxes sorted, and what they show.
    IndexTimeFilterLists shownFilters();
    void browseInto(QPlainTextEdit *box, const QString &title);

    std::unique_ptr<Ui::IndexTimeFilter> ui;
    QString browsedDrive;
};
