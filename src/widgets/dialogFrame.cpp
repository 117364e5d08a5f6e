#include "widgets/dialogFrame.h"

#include "widgets/windowGeometry.h"

#include <QKeyEvent>
#include <QWheelEvent>

DialogFrame::DialogFrame(QWidget *parent, const QString &geometryStem, QPoint firstOffset, KeyAction returnKey,
                         KeyAction enterKey)
    : QMainWindow(parent)
    , stem(geometryStem)
    , offset(firstOffset)
    , returnAction(returnKey)
    , enterAction(enterKey)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
}

void DialogFrame::restoreFrameGeometry()
{
    restoreWindowGeometry(this, stem, offset);
}

void DialogFrame::slot_pushButtonCloseClicked()
{
    storeWindowGeometry(this, stem);
    close();
}

void DialogFrame::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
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
        action = KeyAction::Close;
        break;
    case Qt::Key_Return:
        action = returnAction;
        break;
    case Qt::Key_Enter:
        action = enterAction;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        emit signal_keyToTable(key, int(event->modifiers()));
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            emit signal_keyToTable(key, int(event->modifiers()));
        return;
    default:
        return;
    }
    if (action == KeyAction::Close)
        close();
    else if (action == KeyAction::RunQuery)
        queryRequested();
}
