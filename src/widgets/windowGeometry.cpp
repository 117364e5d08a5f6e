#include "widgets/windowGeometry.h"

#include "widgets/settingsStore.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace {

QRect screenOf(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    return screen ? screen->geometry() : QGuiApplication::primaryScreen()->geometry();
}

int centeredCoordinate(int screenStart, int screenLength, int frameLength, int offset)
{
    int position = offset + (screenLength - frameLength) / 2 + screenStart;
    if (screenStart + screenLength < position + frameLength)
        position = screenStart + screenLength - frameLength;
    if (position < screenStart)
        position = screenStart;
    return position;
}

const QWidget *outermostOwner(const QWidget *window)
{
    const QWidget *owner = window->parentWidget();
    while (owner && owner->parentWidget())
        owner = owner->parentWidget();
    return owner;
}

} // namespace

QPoint centeredPos(const QRect &screen, const QRect &frame, int dx, int dy)
{
    return QPoint(centeredCoordinate(screen.x(), screen.width(), frame.width(), dx),
                  centeredCoordinate(screen.y(), screen.height(), frame.height(), dy));
}

QPoint centeredDialogPos(const QWidget *owner, const QRect &frame, int dx, int dy)
{
    const auto *mainWindow = qobject_cast<const QMainWindow *>(owner);
    const QWidget *central = mainWindow ? mainWindow->centralWidget() : nullptr;
    return centeredPos(screenOf(central ? central : owner), frame, dx, dy);
}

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
    if (!isReachableOnScreens(window->geometry(), screens))
        window->move(100, 100);
}

QRect fittedToScreen(const QRect &window, const QRect &screen)
{
    QRect fitted(window.topLeft(), window.size().boundedTo(screen.size()));
    if (window.width() > screen.width())
        fitted.moveLeft(screen.left());
    if (window.height() > screen.height())
        fitted.moveTop(screen.top());
    return fitted;
}

void restoreWindowGeometry(QWidget *window, const QString &stem, std::optional<QPoint> defaultOffset)
{
    ScopedSettings settings(SettingsScope::Geometry);
    const QString sizeKey = stem + QStringLiteral("Size");
    const QString posKey = stem + QStringLiteral("Pos");
    const bool hasSize = settings.contains(sizeKey);
    const bool hasPos = settings.contains(posKey);
    const QRect stored(hasPos ? settings.value(posKey).toPoint() : window->pos(),
                       hasSize ? settings.value(sizeKey).toSize() : window->size());
    // Stored on a larger screen, or grown too wide before: it must fit the screen it comes back on.
    const QScreen *screen = QGuiApplication::screenAt(stored.topLeft());
    const QRect fitted = fittedToScreen(stored, (screen ? screen : window->screen())->availableGeometry());
    if (hasSize)
        window->resize(fitted.size());
    if (hasPos) {
        window->move(fitted.topLeft());
        keepOnScreen(window);
    } else if (const QWidget *owner = outermostOwner(window); defaultOffset && owner) {
        window->show();
        window->move(centeredDialogPos(owner, window->frameGeometry(), defaultOffset->x(), defaultOffset->y()));
    }
}

void storeWindowGeometry(const QWidget *window, const QString &stem)
{
    ScopedSettings settings(SettingsScope::Geometry);
    settings.setValue(stem + QStringLiteral("Pos"), window->pos());
    settings.setValue(stem + QStringLiteral("Size"), window->size());
}
