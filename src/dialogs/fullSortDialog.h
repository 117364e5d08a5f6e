#pragma once

#include "widgets/dialogFrame.h"

#include <memory>

class QColor;
class QTableWidgetItem;
class CatalogueDocument;

namespace Ui {
class FullSortDialog;
}

// Builds a sort program of up to twelve keys, each ascending or descending,
// and reports how long the sort took.
class FullSortDialog : public DialogFrame
{
    Q_OBJECT

public:
    // `highlight` marks the focused cell, as the main window's menu bar does.
    FullSortDialog(CatalogueDocument &document, QWidget *parent, const QColor &highlight);
    ~FullSortDialog() override;

    Ui::FullSortDialog *form() const { return ui.get(); }

private slots:
    void slot_pushButtonAddKeyClicked();
    void slot_pushButtonRemoveKeyClicked();
    void slot_pushButtonMoveKeyUpClicked();
    void slot_pushButtonMoveKeyDownClicked();
    void slot_useTableDoubleClicked(int row, int column);
    void slot_pushButtonSortClicked();

private:
    void moveUsedRow(int from, int to);

    CatalogueDocument &document;
    std::unique_ptr<Ui::FullSortDialog> ui;
    // Prototypes of the direction cells; every shown one is a clone.
    std::unique_ptr<QTableWidgetItem> ascendingItem;
    std::unique_ptr<QTableWidgetItem> descendingItem;
};
