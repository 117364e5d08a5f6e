#pragma once

#include "catalog/options/followedValue.h"
#include "widgets/dialogFrame.h"

#include <memory>

class CatalogueDocument;
struct RangeBounds;

namespace Ui {
class RangeQueryDialog;
}

// Selects records by ranges of their volume's number, their date and their
// size, in any of the four selection modes.
class RangeQueryDialog : public DialogFrame
{
    Q_OBJECT

public:
    RangeQueryDialog(CatalogueDocument &document, QWidget *parent, const FollowedSwitch &hidePlaceholders);
    ~RangeQueryDialog() override;

    Ui::RangeQueryDialog *form() const { return ui.get(); }

signals:
    // The file table takes the keyboard focus back when the dialog closes.
    void signal_tableFocusWanted();

private slots:
    void slot_pushButtonSearchClicked();
    void slot_checkboxChanged(int state);

protected:
    void runRequested() override;
    void closeEvent(QCloseEvent *event) override;

private:
    RangeBounds checkedBounds() const;

    CatalogueDocument &document;
    const FollowedSwitch &hidePlaceholders;
    std::unique_ptr<Ui::RangeQueryDialog> ui;
};
