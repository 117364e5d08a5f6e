#include "widgets/windowGeometry.h"

#include "platform/frameExtents.h"
#include "widgets/settingsStore.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>
#include <private/qhighdpiscaling_p.h>
#include <private/qwindow_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <functional>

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

// Where the window is, read the way it was put there. Put by its frame (as a
// window is that the window manager decorates only once it is shown): its
// frame's place in the platform's pixels, converted once. Qt's pos() takes the
// frame's rounded margins off the client area's rounded place, under a
// fractional scale now and then a pixel more, and a window stored so came back
// lower each time. Put by its client area (where the frame is known before the
// window shows): Qt's own reading.
QPoint framePosition(const QWidget *window)
{
    QWindow *handle = window->windowHandle();
    const QPlatformWindow *platform = handle ? handle->handle() : nullptr;
    if (!platform || qt_window_private(handle)->positionPolicy != QWindowPrivate::WindowFrameInclusive)
        return window->pos();
    const QMargins frame = platform->frameMargins();
    QPoint nativeFrame = platform->geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QHighDpiScaling::ScaleAndOrigin scaling = QHighDpiScaling::scaleAndOrigin(handle, &nativeFrame);
    return framePositionFromNative(platform->geometry(), frame, scaling.factor, scaling.origin);
}

// The screen a window is centred on: that of its owner's table, where the user looks.
QRect centringScreen(const QWidget *owner)
{
    const auto *mainWindow = qobject_cast<const QMainWindow *>(owner);
    const QWidget *central = mainWindow ? mainWindow->centralWidget() : nullptr;
    return screenOf(central ? central : owner);
}

// The frame a window that can be maximised has while it is not: a maximised
// window is framed otherwise (no borders), and the place stored for it is
// that of its frame when it comes back from maximised. Taken when the window
// is placed, and once it is first shown; Qt's reading of the frame is not to
// be trusted while the window manager moves it.
class NormalFrame : public QObject
{
    Q_OBJECT

public:
    NormalFrame(QWidget *window, const QMargins &expected)
        : QObject(window)
        , normal(expected)
    {
    }

    QMargins margins() const { return normal; }
    void shownWith(const QMargins &margins) { normal = margins; }

private:
    QMargins normal;
};

// The shift that brings a frame wholly inside an area, both in the platform's pixels.
QPoint shiftInside(const QRect &frame, const QRect &area)
{
    QPoint shift;
    if (frame.right() > area.right())
        shift.setX(area.right() - frame.right());
    if (frame.left() + shift.x() < area.left())
        shift.setX(area.left() - frame.left());
    if (frame.bottom() > area.bottom())
        shift.setY(area.bottom() - frame.bottom());
    if (frame.top() + shift.y() < area.top())
        shift.setY(area.top() - frame.top());
    return shift;
}

// Once the window manager has framed the window, places it again by the frame
// it really has, where that is not the frame it was placed by. A frame meant
// to lie wholly on the screen is then moved back by the pixel or two that
// rounding to a fractional scale may have put it over the edge.
class FrameCorrection : public QObject
{
public:
    using Placing = std::function<void(const QMargins &)>;

    FrameCorrection(QWidget *window, const QMargins &assumedFrame, bool wholeOnScreen, Placing placing)
        : QObject(window)
        , assumed(assumedFrame)
        , inside(wholeOnScreen)
        , place(std::move(placing))
    {
        if (QWindow *handle = window->windowHandle())
            handle->installEventFilter(this);
        else
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Not made before it shows: its platform window exists from then on.
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            static_cast<QWidget *>(watched)->windowHandle()->installEventFilter(this);
        } else if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            framed(static_cast<QWindow *>(watched));
            deleteLater();
        }
        return false;
    }

private:
    void framed(QWindow *handle)
    {
        if (handle->windowStates() != Qt::WindowNoState)
            return;
        const QMargins frame = handle->frameMargins();
        if (auto *normalFrame = parent()->findChild<NormalFrame *>(QString(), Qt::FindDirectChildrenOnly))
            normalFrame->shownWith(frame);
        if (frame != assumed)
            place(frame);
        // Made as it was shown and sized by its layout since, it was handed
        // to the window manager placed by its client area: from now on,
        // whoever moves it moves its frame.
        else if (qt_window_private(handle)->positionPolicy != QWindowPrivate::WindowFrameInclusive)
            handle->setFramePosition(handle->framePosition());
        if (inside)
            keepInside(handle);
    }

    static void keepInside(QWindow *handle)
    {
        const QPlatformWindow *platform = handle->handle();
        const QRect nativeClient = platform->geometry();
        const QMargins nativeFrame = platform->frameMargins();
        const QPoint shift =
            shiftInside(nativeClient.marginsAdded(nativeFrame), handle->screen()->handle()->availableGeometry());
        if (shift.isNull())
            return;
        QPoint nativeCorner = nativeClient.topLeft() + shift;
        const QHighDpiScaling::ScaleAndOrigin scaling = QHighDpiScaling::scaleAndOrigin(handle, &nativeCorner);
        handle->setFramePosition(
            framePositionFromNative(nativeClient.translated(shift), nativeFrame, scaling.factor, scaling.origin));
    }

    QMargins assumed;
    bool inside;
    Placing place;
};

// From now on the window's positions, its own and those other programs ask
// the window manager for, are its frame's, while the window manager still
// places it when it has no position. Only before the platform makes it: a
// move then is taken for the frame's; the mark of a chosen place is put back.
void positionsIncludeFrame(QWidget *window)
{
    if (window->testAttribute(Qt::WA_WState_Created))
        return;
    const bool placed = window->testAttribute(Qt::WA_Moved);
    window->move(window->pos());
    window->setAttribute(Qt::WA_Moved, placed);
}

const QWidget *outermostOwner(const QWidget *window)
{
    const QWidget *owner = window->parentWidget();
    while (owner && owner->parentWidget())
        owner = owner->parentWidget();
    return owner;
}

} // namespace

QPoint framePositionFromNative(const QRect &nativeClient, const QMargins &nativeFrame, qreal scale,
                               QPoint screenOrigin)
{
    const QPoint frame = nativeClient.topLeft() - QPoint(nativeFrame.left(), nativeFrame.top());
    // Qt's own conversion, so that a position put back lands on the same pixel.
    return (frame - screenOrigin) * (1 / scale) + screenOrigin;
}

QPoint centeredPos(const QRect &screen, const QRect &frame, int dx, int dy)
{
    return QPoint(centeredCoordinate(screen.x(), screen.width(), frame.width(), dx),
                  centeredCoordinate(screen.y(), screen.height(), frame.height(), dy));
}

QPoint centeredDialogPos(const QWidget *owner, const QRect &frame, int dx, int dy)
{
    return centeredPos(centringScreen(owner), frame, dx, dy);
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

void moveFrame(QWidget *window, QPoint topLeft)
{
    window->move(topLeft);
    // A window the platform already made (showing a child window makes its
    // parent) but not yet decorated would take that point for its client
    // area and come up a title bar higher each time it is opened.
    if (QWindow *handle = window->windowHandle(); handle && window->testAttribute(Qt::WA_WState_Created))
        handle->setFramePosition(topLeft);
}

void keepOnScreen(QWidget *window)
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    if (!isReachableOnScreens(window->frameGeometry(), screens))
        moveFrame(window, QPoint(100, 100));
    const bool madeBefore = window->testAttribute(Qt::WA_WState_Created);
    const QPoint place = window->pos();
    window->show();
    // Showing a window the platform made before puts it back by its client
    // area, placed before the window manager decorated it: the frame goes there.
    if (madeBefore)
        window->windowHandle()->setFramePosition(place);
}

QRect placedFrame(const FramePlacement &placement, const QMargins &margins, const QRect &screen,
                  const QRect &available)
{
    const QSize whole = placement.clientSize.grownBy(margins);
    const QSize size = whole.boundedTo(available.size());
    if (placement.storedCorner) {
        QRect frame(*placement.storedCorner, size);
        if (whole.width() > available.width())
            frame.moveLeft(available.left());
        if (whole.height() > available.height())
            frame.moveTop(available.top());
        // A title bar above the screen could not be grabbed to move the window back.
        frame.moveTop(std::max(frame.top(), available.top()));
        return frame;
    }
    if (placement.centringOffset) {
        QRect frame(centeredPos(screen, QRect(QPoint(), size), placement.centringOffset->x(),
                                placement.centringOffset->y()),
                    size);
        frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - size.width()));
        frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height()));
        return frame;
    }
    return QRect(QPoint(), size);
}

QMargins expectedFrameMargins(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (handle && handle->isExposed())
        return handle->frameMargins();
    if (handle && window->testAttribute(Qt::WA_WState_Created)) {
        if (const std::optional<QMargins> asked = frameExtentsBeforeShow(handle))
            return *asked;
    }
    // Not a maximised one: it is framed without borders.
    for (const QWindow *shown : QGuiApplication::topLevelWindows()) {
        if (shown != handle && shown->isExposed() && shown->windowStates() == Qt::WindowNoState
            && !shown->frameMargins().isNull())
            return shown->frameMargins();
    }
    return QMargins();
}

void restoreWindowGeometry(QWidget *window, const QString &stem, std::optional<QPoint> defaultOffset)
{
    positionsIncludeFrame(window);
    ScopedSettings settings(SettingsScope::Geometry);
    const QString sizeKey = stem + QStringLiteral("Size");
    const QString posKey = stem + QStringLiteral("Pos");
    const bool hasSize = settings.contains(sizeKey);
    const bool hasPos = settings.contains(posKey);
    const QWidget *owner = outermostOwner(window);
    const bool centred = !hasPos && defaultOffset && owner;
    // Made now, a window can be told its frame before it shows: a centred one
    // is centred by it, and its layout gives it the size it will show with;
    // the program's own window fits the screen by it. Other windows go by the
    // frame of the window they were opened from.
    if (centred || !owner) {
        window->winId();
        if (QLayout *layout = window->layout())
            layout->activate();
    }
    // The position is the frame's, title bar included; the size the client area's.
    FramePlacement placement{hasSize ? settings.value(sizeKey).toSize() : window->size(), std::nullopt, std::nullopt};
    if (hasPos)
        placement.storedCorner = settings.value(posKey).toPoint();
    else if (centred)
        placement.centringOffset = defaultOffset;
    // Stored on a larger screen, or grown too large before: it must fit the screen it comes back on.
    const QScreen *screen = hasPos ? QGuiApplication::screenAt(*placement.storedCorner) : nullptr;
    const QRect available = (screen ? screen : window->screen())->availableGeometry();
    const QRect centredOn = centred ? centringScreen(owner) : available;
    const auto place = [window, placement, available, centredOn, hasSize](const QMargins &margins) {
        FramePlacement now = placement;
        // Without a stored size, the size it has by then: what its layout or its owner gave it.
        if (!hasSize)
            now.clientSize = window->size();
        const QRect frame = placedFrame(now, margins, centredOn, available);
        const QSize client = frame.size().shrunkBy(margins);
        if (hasSize || client != window->size())
            window->resize(client);
        if (placement.storedCorner || placement.centringOffset)
            moveFrame(window, frame.topLeft());
    };
    const QMargins margins = expectedFrameMargins(window);
    place(margins);
    if (window->windowFlags() & Qt::WindowMaximizeButtonHint) {
        delete window->findChild<NormalFrame *>(QString(), Qt::FindDirectChildrenOnly);
        new NormalFrame(window, margins);
        if (settings.value(stem + QStringLiteral("Maximized")).toBool())
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
    if (hasPos || centred)
        keepOnScreen(window);
    new FrameCorrection(window, margins, centred, place);
}

void storeWindowGeometry(const QWidget *window, const QString &stem)
{
    ScopedSettings settings(SettingsScope::Geometry);
    const bool maximized = window->isMaximized();
    if (maximized) {
        // The place and size it goes back to when no longer maximised.
        const QRect normal = window->normalGeometry();
        const auto *normalFrame = window->findChild<const NormalFrame *>(QString(), Qt::FindDirectChildrenOnly);
        const QMargins frame = normalFrame ? normalFrame->margins() : QMargins();
        settings.setValue(stem + QStringLiteral("Pos"), normal.topLeft() - QPoint(frame.left(), frame.top()));
        settings.setValue(stem + QStringLiteral("Size"), normal.size());
    } else {
        settings.setValue(stem + QStringLiteral("Pos"), framePosition(window));
        settings.setValue(stem + QStringLiteral("Size"), window->size());
    }
    if (window->windowFlags() & Qt::WindowMaximizeButtonHint)
        settings.setValue(stem + QStringLiteral("Maximized"), maximized);
}

bool hasStoredSize(const QString &stem)
{
    return ScopedSettings(SettingsScope::Geometry).contains(stem + QStringLiteral("Size"));
}

#include "windowGeometry.moc"
