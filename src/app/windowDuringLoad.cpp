#include "app/windowDuringLoad.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>

namespace {

// Between two looks at the event queue: the window repaints about twenty
// times a second, and the load loses little to it.
constexpr qint64 eventsIntervalMs = 50;

// What the user does with mouse, keys, pen, fingers or a dragged file. Mouse
// moves pass: they only hover, and keep Qt's idea of the widget under the
// pointer right for after the load.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

} // namespace

WindowDuringLoad::WindowDuringLoad(QMainWindow &mainWindow, QLabel &statusLabel)
    : window(mainWindow)
    , status(statusLabel)
{
}

WindowDuringLoad::~WindowDuringLoad()
{
    if (!begun)
        return;
    ended();
    // Input that came in after the last look at the queue is dropped too;
    // the window is painted as it now stands.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
}

void WindowDuringLoad::ended()
{
    if (!begun || over)
        return;
    over = true;
    for (const QPointer<QWidget> &widget : disabled)
        if (widget)
            widget->setEnabled(true);
    // Greyed, the widget with the focus lost it.
    if (focusBefore && !window.focusWidget())
        focusBefore->setFocus();
    // A failed load may have said meanwhile what is left loaded.
    if (status.text() == shown)
        status.setText(statusBefore);
}

bool WindowDuringLoad::wasGreyed(const QWidget *widget) const
{
    if (widget == &window)
        return true;
    for (const QWidget *ancestor = widget; ancestor; ancestor = ancestor->parentWidget())
        if (std::find(disabled.begin(), disabled.end(), ancestor) != disabled.end())
            return true;
    return false;
}

void WindowDuringLoad::begin()
{
    begun = true;
    statusBefore = status.text();
    focusBefore = window.focusWidget();
    // The tool windows are children of the main window: they are greyed too.
    for (QWidget *child : window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == window.statusBar() || !child->isEnabled())
            continue;
        child->setEnabled(false);
        disabled.emplace_back(child);
    }
    qApp->installEventFilter(this);
}

void WindowDuringLoad::progress(qint64 read, qint64 total)
{
    if (!begun)
        begin();
    else if (sinceEvents.elapsed() < eventsIntervalMs)
        return;
    const int percent = total > 0 ? int(std::min<qint64>(read, total) * 100 / total) : 0;
    shown = tr("Loading... %1%").arg(percent);
    status.setText(shown);
    // User input is taken off the queue here and dropped by the filter:
    // excluded, it would wait and be carried out once the load ends.
    QCoreApplication::processEvents();
    sinceEvents.start();
}

bool WindowDuringLoad::eventFilter(QObject *watched, QEvent *event)
{
    // A question or error of the load itself is a modal box, which takes the
    // user's answer; Qt keeps input from the other windows meanwhile.
    if (isUserInput(event->type()))
        return !QApplication::activeModalWidget();
    // The catalogue is half built: the greyed windows stay until the load
    // ends, since some redisplay or sort as they close.
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && wasGreyed(widget)) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
