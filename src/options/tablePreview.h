#pragma once

#include "widgets/dialogFrame.h"

#include <memory>

class balanceColumns;
class QTimer;
class TableDesignDialog;

namespace Ui {
class TablePreview;
}

// The grid of the designer's form as it stands: each shown field's name in
// every cell it covers, cells claimed more than once in red. It closes only
// when its designer tells it to.
class TablePreview : public DialogFrame
{
    Q_OBJECT

public:
    TablePreview(TableDesignDialog *designer, QWidget *parent);
    ~TablePreview() override;

    Ui::TablePreview *form() const { return ui.get(); }

    // Cleared by the designer while it fills its form.
    bool previewReady = false;

public slots:
    void slot_drawPreview();
    void slot_closePreview(bool storeGeometry);
    void slot_resizeTimeout();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawPreviewCell(int row, int column, const QString &name, int alignment);

    std::unique_ptr<Ui::TablePreview> ui;
    TableDesignDialog *designer;
    std::unique_ptr<balanceColumns> balancer;
    QTimer *resizeTimer;
    bool closeAllowed = false;
};
