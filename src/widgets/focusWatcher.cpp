#include "widgets/focusWatcher.h"

#include <QEvent>

FocusWatcher::FocusWatcher(QObject *watched)
    : QObject(watched)
{
    if (watched)
        watched->installEventFilter(this);
}

// Only watches: the focus events still reach the watched object.
bool FocusWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        emit focusChanged(true);
    else if (event->type() == QEvent::FocusOut)
        emit focusChanged(false);
    return QObject::eventFilter(watched, event);
}
