/*
 * Turns a label's hover and mouse-release events into signals, so text or image labels can act as
 * buttons; hover signals depend on the WA_Hover attribute that only the text constructor sets.
 */
#include "widgets/clickableLabel.h"

#include <QEvent>

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setAttribute(Qt::WA_Hover);
}

// Without WA_Hover no hover events arrive, so this label never reports hovering.
ClickableLabel::ClickableLabel(QWidget *parent)
    : QLabel(parent)
{
}

// Hover events are consumed here, so QLabel never handles them; every other event keeps the
// label's own handling.
bool ClickableLabel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        emit labelHovered();
        return true;
    case QEvent::HoverLeave:
        emit labelUnhovered();
        return true;
    case QEvent::HoverMove:
        return true;
    default:
        return QLabel::event(event);
    }
}

// Fires on release of any mouse button, wherever the pointer is by then.
void ClickableLabel::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
}
