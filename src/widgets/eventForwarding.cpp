/*
 * Builds input events and delivers them at once with sendEvent. A widget then handles a relayed
 * key or wheel turn as its own before the call returns.
 */
#include "widgets/eventForwarding.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

void sendKey(QWidget *target, int key, int modifiers)
{
    // Both events carry no text, are not auto-repeats and have a count of one.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), false, 1);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), QString(), false, 1);
    QCoreApplication::sendEvent(target, &release);
}

void sendWheel(QWidget *viewport, QPoint position, int delta, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers, Qt::Orientation orientation)
{
    // The single delta goes on the named axis: 120 horizontal becomes (120, 0). The pixel delta
    // stays empty.
    const QPoint angle = orientation == Qt::Horizontal ? QPoint(delta, 0) : QPoint(0, delta);
    QWheelEvent wheel(QPointF(position), QPointF(viewport->mapToGlobal(position)), QPoint(), angle, buttons, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
}
