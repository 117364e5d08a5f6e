#pragma once

#include "catalog/options/followedValue.h"
#include "widgets/dialogFrame.h"

#include <QList>

#include <memory>

class QCheckBox;
class CatalogueDocument;

namespace Ui {
class FiletypeQueryDialog;
}

// Selects the files of any of the checked kinds: fonts, self-extracting
// programs with their members, graphics, sounds and movies.
class FiletypeQueryDialog : public DialogFrame
{
    Q_OBJECT

public:
    FiletypeQueryDialog(CatalogueDocument &document, QWidget *parent, const FollowedSwitch &hidePlaceholders);
    ~FiletypeQueryDialog() override;

    Ui::FiletypeQueryDialog *form() const { return ui.get(); }

private slots:
    void slot_pushButtonQueryClicked();
    void slot_checkboxChanged(int state);

protected:
    void runRequested() override;

private:
    QList<QCheckBox *> typeBoxes() const;

    CatalogueDocument &document;
    const FollowedSwitch &hidePlaceholders;
    std::unique_ptr<Ui::FiletypeQueryDialog> ui;
};
