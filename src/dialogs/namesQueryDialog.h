#pragma once

#include "catalog/options/followedValue.h"
#include "widgets/dialogFrame.h"

#include <memory>

class QAbstractButton;
class QCompleter;
class QStringListModel;
class VolComboModel;
class CatalogueDocument;

namespace Ui {
class NamesQueryDialog;
}

// Queries one named field at a time (file name, subdirectory, volume, comment,
// category or extra information) with a wildcard pattern, in any of the four
// selection modes.
class NamesQueryDialog : public DialogFrame
{
    Q_OBJECT

public:
    // The file-name field shares the search history and its completer with
    // the simple query; the volume list shows the main window's volumes.
    NamesQueryDialog(CatalogueDocument &document, QWidget *parent, FollowedSwitch &hidePlaceholders,
                     QStringListModel *searchHistory, QCompleter *completer, VolComboModel *volumes);
    ~NamesQueryDialog() override;

    Ui::NamesQueryDialog *form() const { return ui.get(); }

public slots:
    // The document's volumes changed: the list is rebuilt when next opened
    // and the choice is dropped.
    void slot_diskListChanged();

private slots:
    void slot_pushButtonQueryClicked();
    void slot_comboBoxVolsChanged();

protected:
    void runRequested() override;

private:
    // Each field's radio button moves the focus to the field; typing into a
    // field switches its radio button on.
    void coupleFields();

    CatalogueDocument &document;
    std::unique_ptr<Ui::NamesQueryDialog> ui;
    QStringListModel *history;
    VolComboModel *volumeModel;
    FollowedSwitch &hidePlaceholders;
    ChangeFollower hideBoxFollower;
};
