#pragma once

#include "dialogs/dialogFrame.h"

#include <memory>

namespace Ui {
class SimpleQueryDialog;
}

// The quick text search over names, or names and the three texts, in any of
// the four selection modes.
class SimpleQueryDialog : public DialogFrame
{
    Q_OBJECT

public:
    explicit SimpleQueryDialog(QWidget *parent);
    ~SimpleQueryDialog() override;

    Ui::SimpleQueryDialog *form() const { return ui.get(); }

private slots:
    void slot_enableQueryButton(const QString &text);
    void slot_pushButtonSearchClicked();
    void slot_pushButtonShowallClicked();
    void slot_updateNoId(bool state);

protected:
    void queryRequested() override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::SimpleQueryDialog> ui;
};
