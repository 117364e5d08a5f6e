/*
 * Gives tool windows a dialog-like main window that saves and restores its geometry under a stem
 * through the window geometry helpers. The Keys given at construction decide what Esc, Return and
 * Enter do, and whether paging keys and wheel turns are handled here or re-emitted as signals.
 * Subclasses call restoreFrameGeometry once built and override runRequested for the Run action.
 */
#include "widgets/dialogFrame.h"

#include "widgets/windowGeometry.h"

#include <QKeyEvent>
#include <QWheelEvent>

DialogFrame::DialogFrame(QWidget *parent, const QString &geometryStem, QPoint firstOffset, Keys keys)
    : QMainWindow(parent)
    , stem(geometryStem)
    , offset(firstOffset)
    , frameKeys(keys)
{
    // CustomizeWindowHint keeps only the title and close button listed here, without the default
    // minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
}

void DialogFrame::restoreFrameGeometry()
{
    restoreWindowGeometry(this, stem, offset);
}

void DialogFrame::storeFrameGeometry() const
{
    storeWindowGeometry(this, stem);
}

void DialogFrame::slot_pushButtonCloseClicked()
{
    storeFrameGeometry();
    close();
}

void DialogFrame::wheelEvent(QWheelEvent *event)
{
    if (!frameKeys.pagingToTable) {
        QMainWindow::wheelEvent(event);
        return;
    }
    const QPoint delta = event->angleDelta();
    // A turn counts as horizontal only when it has no vertical part; a diagonal delta such as (30,
    // 120) is sent as a vertical 120.
    const bool horizontal = delta.x() != 0 && delta.y() == 0;
    emit signal_wheelToTable(event->position().toPoint(), horizontal ? delta.x() : delta.y(), event->buttons(),
                             event->modifiers(), horizontal ? Qt::Horizontal : Qt::Vertical);
}

void DialogFrame::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    KeyAction action = KeyAction::Ignore;
    switch (key) {
    case Qt::Key_Escape:
        action = frameKeys.escape;
        break;
    case Qt::Key_Return:
        action = frameKeys.returnKey;
        break;
    case Qt::Key_Enter:
        action = frameKeys.enterKey;
        break;
    // Paging keys never reach the base handler, so they stay accepted even when they are not
    // forwarded.
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (frameKeys.pagingToTable)
            emit signal_keyToTable(key, int(event->modifiers()));
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Home and End are forwarded only with Ctrl held; plain Home and End stay with the window.
        if (frameKeys.pagingToTable && (event->modifiers() & Qt::ControlModifier))
            emit signal_keyToTable(key, int(event->modifiers()));
        return;
    default:
        return;
    }
    // Esc, Return or Enter configured as Ignore do nothing.
    if (action == KeyAction::Close)
        close();
    else if (action == KeyAction::Run)
        runRequested();
}
