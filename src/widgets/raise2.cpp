/*
 * Builds a split tool-bar button from two tool buttons and a menu, all parented to the given
 * widget. The main button is added to the bar directly, and the drop-down through a widget action,
 * and the drop-down opens the menu. This object filters both buttons, so hovering either one
 * raises the pair together.
 */
#include "widgets/raise2.h"

#include <QEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

const char raisedStyle[] =
    "QToolButton { border-width: 1px; border-style: solid;margin: 0px; padding-left: 1px; padding-right: 1px; "
    "padding-top: 1px; padding-bottom: 0px;border-top-color: #ffffff; border-left-color: #ffffff;border-right-color: "
    "#808080; border-bottom-color: #808080; }";

} // namespace

raise2::raise2(QWidget *owner, QToolBar *toolBar, const QIcon &icon, const QString &mainToolTip,
               const QString &dropDownToolTip, const std::function<void()> &command)
    : QObject(owner)
    , main(new QToolButton(owner))
    , dropDown(new QToolButton(owner))
    , dropDownMenu(new QMenu(owner))
    , wired(bool(command))
{
    main->setPopupMode(QToolButton::InstantPopup);
    dropDown->setPopupMode(QToolButton::InstantPopup);
    dropDown->setMaximumWidth(17);
    main->setToolTip(mainToolTip);
    dropDown->setToolTip(dropDownToolTip);
    main->setIcon(icon);
    toolBar->addWidget(main);
    auto *dropDownAction = new QWidgetAction(owner);
    dropDownAction->setDefaultWidget(dropDown);
    toolBar->addAction(dropDownAction);
    dropDown->setMenu(dropDownMenu);
    // Without a command the main button starts disabled, and setEnabled keeps it that way.
    if (wired)
        connect(main, &QToolButton::clicked, this, command);
    else
        main->setEnabled(false);
    main->installEventFilter(this);
    dropDown->installEventFilter(this);
}

void raise2::setEnabled(bool enabled)
{
    // The drop-down follows `enabled` alone, so its menu stays usable even when the main button
    // has no command.
    main->setEnabled(enabled && wired);
    dropDown->setEnabled(enabled);
}


// Enter and Leave are consumed whether or not the style changed, and every other event passes on.
// While the main button is disabled, neither button's style is touched.
bool raise2::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::Enter && event->type() != QEvent::Leave)
        return false;
    if (main->isEnabled()) {
        // Entering either button gives both the raised border, and leaving clears both with an
        // empty style sheet.
        const QString style = event->type() == QEvent::Enter ? QLatin1String(raisedStyle) : QString();
        main->setStyleSheet(style);
        dropDown->setStyleSheet(style);
    }
    return true;
}
