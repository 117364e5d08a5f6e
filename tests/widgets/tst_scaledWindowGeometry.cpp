// Window places under a fractional scale, as the program starts: the
// offscreen screen's 100 dpi scale it by 100/96, and its windows have a frame.

#include "app/startUp.h"
#include "privateSettings.h"
#include "widgets/settingsStore.h"
#include "widgets/windowGeometry.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>
#include <private/qwindow_p.h>
#include <qpa/qplatformwindow.h>

#include <memory>
#include <optional>

class tst_ScaledWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void framePlacedWindowStoresItsPlace_data() { windowKinds(); }
    void framePlacedWindowStoresItsPlace();
    void reopenedWindowStaysInPlace_data() { windowKinds(); }
    void reopenedWindowStaysInPlace();
    void frameCornerHandedOverAsMapped_data();
    void frameCornerHandedOverAsMapped();

private:
    static void windowKinds();
};

void tst_ScaledWindowGeometry::initTestCase()
{
    QVERIFY(settingsArePrivate());
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    QVERIFY2(scale != qRound(scale), qPrintable(QStringLiteral("scale %1").arg(scale)));
}

void tst_ScaledWindowGeometry::init()
{
    removeSettingsFile();
}

// A main window and a tool window.
void tst_ScaledWindowGeometry::windowKinds()
{
    QTest::addColumn<bool>("toolWindow");
    QTest::newRow("main window") << false;
    QTest::newRow("tool window") << true;
}

// Places along the diagonal, a pixel apart, so that each fraction the scale leaves is met.
static QList<QPoint> diagonal()
{
    QList<QPoint> places;
    for (int step = 0; step <= 60; ++step)
        places.append(QPoint(step + 40, step));
    return places;
}

static std::unique_ptr<QWidget> window(bool toolWindow, QWidget *owner)
{
    if (!toolWindow)
        return std::make_unique<QWidget>();
    return std::make_unique<QWidget>(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

static QPoint storedPlace()
{
    return ScopedSettings(SettingsScope::Geometry).value(QStringLiteral("VollistGeometryPos")).toPoint();
}

// Where a window manager decorates a window only once it is shown, a window
// is put back by its frame: the place its frame was given is the place stored.
void tst_ScaledWindowGeometry::framePlacedWindowStoresItsPlace()
{
    QFETCH(bool, toolWindow);
    QWidget owner;
    for (const QPoint &place : diagonal()) {
        const auto shown = window(toolWindow, &owner);
        shown->resize(300, 200);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        moveFrame(shown.get(), place);
        // The platform's answer, the window's new geometry, arrives as an event.
        QCoreApplication::processEvents();
        storeWindowGeometry(shown.get(), QStringLiteral("VollistGeometry"));
        QCOMPARE(storedPlace(), place);
    }
}

// The offscreen platform knows a frame before it shows the window, and Qt
// places such a window by its client area: opened, stored and opened again,
// it is where it was.
void tst_ScaledWindowGeometry::reopenedWindowStaysInPlace()
{
    QFETCH(bool, toolWindow);
    QWidget owner;
    const QString stem = QStringLiteral("VollistGeometry");
    for (const QPoint &place : diagonal()) {
        {
            ScopedSettings settings(SettingsScope::Geometry);
            settings.setValue(stem + QStringLiteral("Pos"), place);
            settings.setValue(stem + QStringLiteral("Size"), QSize(300, 200));
        }
        for (int round = 0; round < 2; ++round) {
            const auto reopened = window(toolWindow, &owner);
            restoreWindowGeometry(reopened.get(), stem);
            QVERIFY(QTest::qWaitForWindowExposed(reopened.get()));
            storeWindowGeometry(reopened.get(), stem);
            QCOMPARE(storedPlace(), place);
            QCOMPARE(reopened->size(), QSize(300, 200));
        }
    }
}

// What the platform window is asked for at the moment it is mapped, after
// everything Qt does as it shows a window: the last word before the window
// manager places it.
class MappingRequest : public QObject
{
public:
    explicit MappingRequest(QWidget *window)
        : shown(window)
    {
        // Watched from the moment its platform window exists, before anything else watches it.
        if (QWindow *handle = window->windowHandle())
            handle->installEventFilter(this);
        else
            qApp->installEventFilter(this);
    }
    ~MappingRequest() override { qApp->removeEventFilter(this); }

    std::optional<QWindowPrivate::PositionPolicy> policy;
    bool automatic = true;
    // The frame's corner in the platform's pixels.
    QPoint nativeCorner;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QWindow *handle = shown->windowHandle();
        if (event->type() == QEvent::PlatformSurface && watched == handle) {
            qApp->removeEventFilter(this);
            handle->installEventFilter(this);
        } else if (event->type() == QEvent::Show && watched == handle) {
            policy = qt_window_private(handle)->positionPolicy;
            automatic = qt_window_private(handle)->positionAutomatic;
            // The offscreen platform frames a window as the request is made.
            const QPlatformWindow *platform = handle->handle();
            const QMargins frame = platform->frameMargins();
            nativeCorner = platform->geometry().topLeft() - QPoint(frame.left(), frame.top());
        }
        return false;
    }

private:
    QWidget *shown;
};

void tst_ScaledWindowGeometry::frameCornerHandedOverAsMapped_data()
{
    QTest::addColumn<bool>("toolWindow");
    QTest::addColumn<bool>("childShownFirst");
    // Made before it is placed, to be told its frame ahead.
    QTest::newRow("program's window") << false << false;
    QTest::newRow("tool window, made as it shows") << true << false;
    // Showing a child window makes its parent's platform window before the parent is placed.
    QTest::newRow("tool window, made by a child shown first") << true << true;
}

// A window is mapped asked to have its frame's corner, in the platform's
// pixels, at the stored corner: not its client area's, which the window
// manager would put there instead, a title bar lower and further each start.
void tst_ScaledWindowGeometry::frameCornerHandedOverAsMapped()
{
    QFETCH(bool, toolWindow);
    QFETCH(bool, childShownFirst);
    const QString stem = QStringLiteral("VollistGeometry");
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    QWidget owner;
    for (const QPoint &place : {QPoint(35, 149), QPoint(58, 38), QPoint(313, 291)}) {
        {
            ScopedSettings settings(SettingsScope::Geometry);
            settings.setValue(stem + QStringLiteral("Pos"), place);
            settings.setValue(stem + QStringLiteral("Size"), QSize(300, 200));
        }
        const auto shown = window(toolWindow, &owner);
        const MappingRequest request(shown.get());
        if (childShownFirst)
            (new QWidget(shown.get(), Qt::Window))->show();
        restoreWindowGeometry(shown.get(), stem);
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QCOMPARE(request.policy, std::optional(QWindowPrivate::WindowFrameInclusive));
        QVERIFY(!request.automatic);
        QCOMPARE(request.nativeCorner, QPoint(qRound(place.x() * scale), qRound(place.y() * scale)));
    }
}

int main(int argc, char *argv[])
{
    chooseScaling(true);
    QApplication application(argc, argv);
    tst_ScaledWindowGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledWindowGeometry.moc"
