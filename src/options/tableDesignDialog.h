#pragma once

#include "options/tableDesign.h"
#include "options/tablePreview.h"
#include "widgets/dialogFrame.h"

#include <QPointer>

#include <array>
#include <memory>

class ClickableLabel;
class QCheckBox;
class QComboBox;
class QSpinBox;

namespace Ui {
class TableDesignDialog;
}

// Edits the table design in a form of ten field rows with four presets. A
// preview window shows the grid as it stands; Accept makes the form the
// design in force, Save and Restore keep it in the settings for the next start.
class TableDesignDialog : public DialogFrame
{
    Q_OBJECT

public:
    // `design` is the design in force, which Accept sets.
    TableDesignDialog(QWidget *parent, TableDesignSetting &design);
    ~TableDesignDialog() override;

    Ui::TableDesignDialog *form() const { return ui.get(); }
    TablePreview *preview() const { return previewWindow; }

    // The form as a design: 0-based places, alignments, the field labels'
    // names without their mnemonics.
    DesignFields formDesign() const;
    // Lowers the width, else the height, of the first shown field whose span
    // leaves the grid by one; false when every span fits.
    bool shrinkSpanOutsideGrid();

signals:
    void signal_drawPreview();
    void signal_closePreview(bool storeGeometry);

private slots:
    void slot_layoutSimple();
    void slot_layoutSimplePv();
    void slot_layoutComplete1r();
    void slot_layoutComplete2r();
    void slot_pushButtonAcceptClicked();
    void slot_pushButtonCancelClicked();
    void slot_pushButtonRestoreClicked();
    void slot_pushButtonSaveClicked();
    void slot_fieldnameLabelClicked(int field);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // One field's row of the form; values are 1-based.
    struct FieldControls
    {
        ClickableLabel *name;
        QCheckBox *shown;
        QSpinBox *row;
        QSpinBox *column;
        QSpinBox *width;
        QSpinBox *height;
        QComboBox *justification;
    };

    void findFieldControls();
    void loadDesignIntoForm();
    // Every field in row 1, one cell wide and high, left; the columns stay.
    void resetFields(bool shown);
    void place(DisplayField field, int row, int column, int justification = 0);
    void placeSimple();
    // At least one field shown and no cell claimed twice.
    bool designConsistent() const;

    TableDesignSetting &inForce;
    std::unique_ptr<Ui::TableDesignDialog> ui;
    std::array<FieldControls, DisplayFieldCount> fields{};
    QPointer<TablePreview> previewWindow;
};
