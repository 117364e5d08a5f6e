#pragma once

#include "catalog/options/followedValue.h"
#include "widgets/dialogFrame.h"

#include <memory>

class QCompleter;
class QStringListModel;
class CatalogueDocument;

namespace Ui {
class SimpleQueryDialog;
}

// The quick text search over names, or names and the three texts, in any of
// the four selection modes.
class SimpleQueryDialog : public DialogFrame
{
    Q_OBJECT

public:
    // The query dialogs this one has a button for.
    enum class OtherQuery { Filetype, Special, Archives, Names, Range };

    // Every query dialog shares one search history and its completer, and
    // the switch that leaves placeholders out of selections.
    SimpleQueryDialog(CatalogueDocument &document, QWidget *parent, FollowedSwitch &hidePlaceholders,
                      QStringListModel *searchHistory, QCompleter *completer);
    ~SimpleQueryDialog() override;

    Ui::SimpleQueryDialog *form() const { return ui.get(); }

signals:
    void signal_otherQueryRequested(SimpleQueryDialog::OtherQuery query);
    // The file table takes the keyboard focus back when the dialog closes.
    void signal_tableFocusWanted();

private slots:
    void slot_enableQueryButton(const QString &text);
    void slot_pushButtonSearchClicked();
    void slot_pushButtonShowallClicked();

protected:
    void runRequested() override;
    void closeEvent(QCloseEvent *event) override;

private:
    CatalogueDocument &document;
    std::unique_ptr<Ui::SimpleQueryDialog> ui;
    QStringListModel *history;
    FollowedSwitch &hidePlaceholders;
    ChangeFollower hideBoxFollower;
};
