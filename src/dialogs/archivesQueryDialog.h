#pragma once

#include "catalog/options/followedValue.h"
#include "widgets/dialogFrame.h"

#include <memory>

class CatalogueDocument;

namespace Ui {
class ArchivesQueryDialog;
}

// Selects archives, with or without their members, or the archives whose
// name matches a pattern together with their members.
class ArchivesQueryDialog : public DialogFrame
{
    Q_OBJECT

public:
    ArchivesQueryDialog(CatalogueDocument &document, QWidget *parent, const FollowedSwitch &hidePlaceholders);
    ~ArchivesQueryDialog() override;

    Ui::ArchivesQueryDialog *form() const { return ui.get(); }

private slots:
    void slot_pushButtonQueryClicked();
    void slot_radioButtonArcByNameToggled(bool checked);
    void slot_lineEditArcnameChanged();

protected:
    void runRequested() override;

private:
    CatalogueDocument &document;
    const FollowedSwitch &hidePlaceholders;
    std::unique_ptr<Ui::ArchivesQueryDialog> ui;
};
