#pragma once

#include "widgets/dialogFrame.h"

#include <memory>

class CatalogueDocument;

namespace Ui {
class SimpleSortDialog;
}

// Three ready-made sort orders, optionally with the first key reversed.
class SimpleSortDialog : public DialogFrame
{
    Q_OBJECT

public:
    SimpleSortDialog(CatalogueDocument &document, QWidget *parent);
    ~SimpleSortDialog() override;

    Ui::SimpleSortDialog *form() const { return ui.get(); }

signals:
    // "More options": the custom sort dialog.
    void signal_customSortsRequested();

private slots:
    void slot_pushButtonSortFnExtClicked();
    void slot_pushButtonSortExtFnClicked();
    void slot_pushButtonSortTimestampFnExtClicked();

private:
    // Writes the keys as the sort program, the first one reversed when asked, and sorts.
    void sortBy(std::initializer_list<int> keys);

    CatalogueDocument &document;
    std::unique_ptr<Ui::SimpleSortDialog> ui;
};
