/*
 * Places windows from stored geometry and keeps them reachable. restoreWindowGeometry reads the
 * Size and Pos keys that storeWindowGeometry writes under a stem. keepOnScreen checks a stored
 * position against all screens. When no position is stored, the window can instead be centered on
 * the main window's screen through centeredPos.
 */
#include "shell/windowGeometry.h"

#include "shell/mainWindow.h"
#include "shell/settingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QRect screenOf(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    return screen ? screen->geometry() : QGuiApplication::primaryScreen()->geometry();
}

// Centers a frame on one axis, shifted by offset, then clamps it to the screen, with the start
// edge winning. For a screen 0..1920 and a frame of 800, offset 700 gives 1260, which is pulled
// back to 1120. A frame 2000 wide gives -40, then -80, then 0.
int centeredCoordinate(int screenStart, int screenLength, int frameLength, int offset)
{
    int position = offset + (screenLength - frameLength) / 2 + screenStart;
    if (screenStart + screenLength < position + frameLength)
        position = screenStart + screenLength - frameLength;
    if (position < screenStart)
        position = screenStart;
    return position;
}

} // namespace

QPoint centeredPos(const QRect &screen, const QRect &frame, int dx, int dy)
{
    return QPoint(centeredCoordinate(screen.x(), screen.width(), frame.width(), dx),
                  centeredCoordinate(screen.y(), screen.height(), frame.height(), dy));
}

QPoint centeredDialogPos(const QMainWindow *owner, const QRect &frame, int dx, int dy)
{
    const QWidget *central = owner->centralWidget();
    return centeredPos(screenOf(central ? central : owner), frame, dx, dy);
}

// Reachable means overlapping a screen horizontally by at least 5 pixels, with the top edge lying
// between 5 above the screen's top and 5 above its bottom.
bool isReachableOnScreens(const QRect &window, const QList<QRect> &screens)
{
    for (const QRect &screen : screens) {
        if (window.left() <= screen.right() - 5 && window.right() >= screen.left() + 5
            && window.top() >= screen.top() - 5 && window.top() <= screen.bottom() - 5)
            return true;
    }
    return false;
}

void keepOnScreen(QWidget *window)
{
    window->show();
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    // The window is moved to (100,100) when no screen passes, including when the screen list is
    // empty.
    if (!isReachableOnScreens(window->geometry(), screens))
        window->move(100, 100);
}

void restoreWindowGeometry(QWidget *window, const QString &stem, std::optional<QPoint> defaultOffset)
{
    ScopedSettings settings(SettingsScope::Geometry);
    const QString sizeKey = stem + QStringLiteral("Size");
    const QString posKey = stem + QStringLiteral("Pos");
    if (settings.contains(sizeKey))
        window->resize(settings.value(sizeKey).toSize());
    if (settings.contains(posKey)) {
        window->move(settings.value(posKey).toPoint());
        keepOnScreen(window);
    } else if (defaultOffset && mainWindow) {
        // Reached only without a stored position, and only when both an offset and mainWindow are
        // given; otherwise the window stays where it is.
        window->show();
        window->move(centeredDialogPos(mainWindow, window->frameGeometry(), defaultOffset->x(), defaultOffset->y()));
    }
}

void storeWindowGeometry(const QWidget *window, const QString &stem)
{
    ScopedSettings settings(SettingsScope::Geometry);
    settings.setValue(stem + QStringLiteral("Pos"), window->pos());
    settings.setValue(stem + QStringLiteral("Size"), window->size());
}
