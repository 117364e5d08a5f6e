#include "app/windowDuringLoad.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>

namespace {

// Between two looks at the event queue: the window repaints about twenty
// times a second, and the load loses little to it.
constexpr qint64 eventsIntervalMs = 50;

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
    window.removeEventFilter(this);
    for (const QPointer<QWidget> &widget : disabled)
        if (widget)
            widget->setEnabled(true);
    // A failed load may have said meanwhile what is left loaded.
    if (status.text() == shown)
        status.setText(statusBefore);
}

void WindowDuringLoad::begin()
{
    begun = true;
    statusBefore = status.text();
    for (QWidget *child : window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == window.statusBar() || !child->isEnabled())
            continue;
        child->setEnabled(false);
        disabled.emplace_back(child);
    }
    window.installEventFilter(this);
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
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceEvents.start();
}

bool WindowDuringLoad::eventFilter(QObject *watched, QEvent *event)
{
    // The catalogue is half built: the window stays until the load ends.
    if (watched == &window && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
