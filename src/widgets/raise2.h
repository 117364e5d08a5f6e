#pragma once

#include <QObject>

#include <functional>

class QIcon;
class QMenu;
class QToolBar;
class QToolButton;

// A split tool button: a main button that runs a command and a narrow
// drop-down button with a menu; both look raised while the mouse is over either.
class raise2 : public QObject
{
    Q_OBJECT

public:
    raise2(QWidget *owner, QToolBar *toolBar, const QIcon &icon, const QString &mainToolTip,
           const QString &dropDownToolTip, const std::function<void()> &command);

    QToolButton *mainButton() const { return main; }
    QToolButton *dropDownButton() const { return dropDown; }
    QMenu *menu() const { return dropDownMenu; }
    // A button without a command stays disabled.
    void setEnabled(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *main;
    QToolButton *dropDown;
    QMenu *dropDownMenu;
    bool wired;
};

