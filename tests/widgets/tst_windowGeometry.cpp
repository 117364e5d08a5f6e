// Window placement: centring, the on-screen check, stored geometry and the
// centred read-only combo box.

#include "app/mainWindow.h"
#include "catalog/store/programCatalogue.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "widgets/comboBoxes.h"
#include "widgets/framePlacer.h"
#include "widgets/settingsStore.h"
#include "widgets/windowGeometry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>
#include <private/qwindow_p.h>

#include <optional>

// Tests window placement in two layers. Pure geometry functions (centeredPos,
// isReachableOnScreens, placedFrame, framePositionFromNative, nativeFrameRequest) are checked
// against tables of rects, margins and scales. restoreWindowGeometry and storeWindowGeometry are
// checked on real widgets, with values stored under a stem followed by "Size", "Pos" or
// "Maximized". initTestCase stops the run unless the settings are private, and init removes the
// settings file before each test so stored values never carry over. The QMargins metatype lets
// margins serve as a test-data column.
Q_DECLARE_METATYPE(QMargins)

class tst_WindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void centeredPos_data();
    void centeredPos();
    void reachableOnScreens_data();
    void reachableOnScreens();
    void keepOnScreen_data();
    void keepOnScreen();
    void placedFrame_data();
    void placedFrame();
    void framePositionFromNative_data();
    void framePositionFromNative();
    void placedFrameComesBack_data();
    void placedFrameComesBack();
    void frameRequestStaysOnTheScreen_data();
    void frameRequestStaysOnTheScreen();

    void storeThenRestore();
    void restoreStoredParts_data();
    void restoreStoredParts();
    void restoreWithoutPositionCentres_data();
    void restoreWithoutPositionCentres();
    void roundTripKeepsThePlace_data();
    void roundTripKeepsThePlace();
    void positionsAreTheFrames_data();
    void positionsAreTheFrames();
    void frameKnownLatePlacesAgain();
    void maximisedComesBackMaximised();

    void centerComboBox_data();
    void centerComboBox();
};

void tst_WindowGeometry::initTestCase()
{
    // Never touch the real settings of whoever runs the tests.
    QVERIFY(settingsArePrivate());
}

// Runs before each test function and before each of its data rows.
void tst_WindowGeometry::init()
{
    removeSettingsFile();
}

void tst_WindowGeometry::centeredPos_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<QPoint>("expected");

    const QRect screen(0, 0, 800, 600);
    // Expected: the centre plus the offset, pushed back inside the screen. "offsets" gives 300+50
    // = 350 and 250-40 = 210. Pushed from the right, 300+400 = 700 becomes 800-200 = 600. A frame
    // wider than the screen goes to its left edge. "screen with origin" gives 1920+(1280-200)/2 =
    // 2460 and 100+(1024-100)/2 = 562.
    QTest::newRow("centred") << screen << QSize(200, 100) << 0 << 0 << QPoint(300, 250);
    QTest::newRow("offsets") << screen << QSize(200, 100) << 50 << -40 << QPoint(350, 210);
    QTest::newRow("odd remainder truncated") << screen << QSize(201, 101) << 0 << 0 << QPoint(299, 249);
    QTest::newRow("just fits right and bottom") << screen << QSize(200, 100) << 300 << 250 << QPoint(600, 500);
    QTest::newRow("pushed back from right and bottom") << screen << QSize(200, 100) << 400 << 400 << QPoint(600, 500);
    QTest::newRow("pushed back from left and top") << screen << QSize(200, 100) << -400 << -300 << QPoint(0, 0);
    QTest::newRow("wider and taller than screen") << screen << QSize(1000, 700) << 0 << 0 << QPoint(0, 0);
    QTest::newRow("wider with offset") << screen << QSize(1000, 100) << 300 << 0 << QPoint(0, 250);
    QTest::newRow("screen with origin") << QRect(1920, 100, 1280, 1024) << QSize(200, 100) << 0 << 0
                                        << QPoint(2460, 562);
    QTest::newRow("screen left of primary, too narrow")
        << QRect(-1280, 0, 1280, 1024) << QSize(1400, 100) << 0 << 0 << QPoint(-1280, 462);
}

void tst_WindowGeometry::centeredPos()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, frame);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(QPoint, expected);

    // Only the frame's size matters, not where it is now.
    QCOMPARE(::centeredPos(screen, QRect(QPoint(-77, 33), frame), dx, dy), expected);
}

void tst_WindowGeometry::reachableOnScreens_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<bool>("reachable");

    // One 800x600 screen: right edge 799, bottom edge 599. A 200x100 window.
    const QList<QRect> one{QRect(0, 0, 800, 600)};
    const QSize size(200, 100);
    // The rows expect the top to lie between 5 pixels above the screen and 5 pixels above its
    // bottom edge, and the left and right edges to reach 5 pixels into the screen. A left of 794 =
    // 799-5 passes and 795 fails; a right of -194+199 = 5 passes and 4 fails.
    QTest::newRow("inside") << QRect(QPoint(100, 100), size) << one << true;
    QTest::newRow("left 5 px before right edge") << QRect(QPoint(794, 100), size) << one << true;
    QTest::newRow("left 4 px before right edge") << QRect(QPoint(795, 100), size) << one << false;
    QTest::newRow("right 5 px past left edge") << QRect(QPoint(-194, 100), size) << one << true;
    QTest::newRow("right 4 px past left edge") << QRect(QPoint(-195, 100), size) << one << false;
    QTest::newRow("top 5 px above") << QRect(QPoint(100, -5), size) << one << true;
    QTest::newRow("top 6 px above") << QRect(QPoint(100, -6), size) << one << false;
    QTest::newRow("top 5 px above bottom edge") << QRect(QPoint(100, 594), size) << one << true;
    QTest::newRow("top 4 px above bottom edge") << QRect(QPoint(100, 595), size) << one << false;
    // Below the screen nothing of the window can be grabbed.
    QTest::newRow("top 1 px below screen") << QRect(QPoint(100, 600), size) << one << false;
    QTest::newRow("top 5 px below screen") << QRect(QPoint(100, 604), size) << one << false;
    QTest::newRow("far away") << QRect(QPoint(5000, 5000), size) << one << false;
    QTest::newRow("no screens") << QRect(QPoint(100, 100), size) << QList<QRect>() << false;

    // A second, larger screen to the right: right edge 1823, bottom edge 767.
    const QList<QRect> two{QRect(0, 0, 800, 600), QRect(800, 0, 1024, 768)};
    // A position counts if it is reachable on any screen. (1500, 650) is below the first screen's
    // bottom but on the second, whose limit for the top is 767-5 = 762.
    QTest::newRow("second screen, below the first") << QRect(QPoint(1500, 650), size) << two << true;
    QTest::newRow("second screen, left 5 px before its right edge") << QRect(QPoint(1818, 100), size) << two << true;
    QTest::newRow("second screen, left 4 px before its right edge") << QRect(QPoint(1819, 100), size) << two << false;
    QTest::newRow("second screen, top below it") << QRect(QPoint(1000, 768), size) << two << false;
    QTest::newRow("across both screens") << QRect(QPoint(700, 300), size) << two << true;
}

void tst_WindowGeometry::reachableOnScreens()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, screens);
    QFETCH(bool, reachable);

    QCOMPARE(isReachableOnScreens(window, screens), reachable);
}

void tst_WindowGeometry::keepOnScreen_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("expected");

    // The offscreen platform has one 800x600 screen.
    QTest::newRow("on screen stays") << QPoint(50, 60) << QPoint(50, 60);
    QTest::newRow("partly off right stays") << QPoint(750, 500) << QPoint(750, 500);
    // A position out of reach is expected to move to (100, 100). (750, 500) stays, since 750 ≤ 794
    // and 500 ≤ 594; a top of 598 is past 594.
    QTest::newRow("off right moves") << QPoint(2000, 50) << QPoint(100, 100);
    QTest::newRow("off left moves") << QPoint(-1000, 50) << QPoint(100, 100);
    QTest::newRow("above moves") << QPoint(50, -200) << QPoint(100, 100);
    QTest::newRow("below moves") << QPoint(50, 598) << QPoint(100, 100);
}

void tst_WindowGeometry::keepOnScreen()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, expected);

    QWidget window;
    window.resize(200, 100);
    window.move(start);
    ::keepOnScreen(&window);
    // keepOnScreen also shows the window.
    QVERIFY(window.isVisible());
    QCOMPARE(window.pos(), expected);
}

void tst_WindowGeometry::placedFrame_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QVariant>("corner");
    QTest::addColumn<QVariant>("offset");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");

    // Margins of left 1, top 19, right 1 and bottom 5 make a 745x500 client a 747x524 frame.
    const QMargins decorated(1, 19, 1, 5);
    const QRect screen(0, 0, 800, 600);
    const QVariant none;
    QTest::newRow("stored, fits") << QSize(745, 500) << QVariant(QPoint(20, 30)) << none << decorated << screen
                                  << QRect(20, 30, 747, 524);
    // The user put it there: partly off the screen it stays.
    QTest::newRow("stored, partly off") << QSize(745, 500) << QVariant(QPoint(300, 200)) << none << decorated
                                        << screen << QRect(300, 200, 747, 524);
    // A frame wider than the screen is cut to 800 and moved to x 0. A client of exactly 800 fails
    // as well, because its frame is 802 wide.
    QTest::newRow("stored, wider than the screen") << QSize(1803, 500) << QVariant(QPoint(20, 30)) << none
                                                   << decorated << screen << QRect(0, 30, 800, 524);
    // As wide as the screen, but for its frame: the frame is cut to the screen, not the client area.
    QTest::newRow("stored, as wide as the screen without its frame")
        << QSize(800, 500) << QVariant(QPoint(20, 30)) << none << decorated << screen << QRect(0, 30, 800, 524);
    QTest::newRow("stored, taller") << QSize(745, 900) << QVariant(QPoint(20, 30)) << none << decorated << screen
                                    << QRect(20, 0, 747, 600);
    // A title bar above the screen could not be grabbed to move the window back.
    QTest::newRow("stored, title bar above the screen")
        << QSize(300, 200) << QVariant(QPoint(60, -4)) << none << decorated << screen << QRect(60, 0, 302, 224);
    QTest::newRow("stored, screen with origin") << QSize(1803, 500) << QVariant(QPoint(2000, 150)) << none
                                                << decorated << QRect(1920, 100, 1280, 1024)
                                                << QRect(1920, 150, 1280, 524);
    // The 202x124 frame is centred: (800-202)/2 = 299 and (600-124)/2 = 238, plus 200 for 438,
    // which ends at 562 on the screen.
    QTest::newRow("centred, fits") << QSize(200, 100) << none << QVariant(QPoint(0, 200)) << decorated << screen
                                   << QRect(299, 438, 202, 124);
    // Centred by its client area it would end 24 pixels below the screen.
    QTest::newRow("centred, its frame kept on the screen")
        << QSize(445, 476) << none << QVariant(QPoint(-400, 150)) << decorated << QRect(0, 0, 1228, 768)
        << QRect(0, 268, 447, 500);
    QTest::newRow("centred, taller than the screen")
        << QSize(300, 900) << none << QVariant(QPoint(0, 0)) << decorated << screen << QRect(249, 0, 302, 600);
    QTest::newRow("centred, wider than the screen")
        << QSize(900, 300) << none << QVariant(QPoint(400, 0)) << decorated << screen << QRect(0, 138, 800, 324);
    // Where the window manager does not tell the frame ahead it is placed without, then again with it.
    QTest::newRow("centred, frame not known yet") << QSize(445, 476) << none << QVariant(QPoint(-400, 150))
                                                  << QMargins() << QRect(0, 0, 1228, 768) << QRect(0, 292, 445, 476);
    // With neither a corner nor an offset, the expected rect sits at the available area's origin,
    // with only its size cut to fit.
    QTest::newRow("placed by the window manager, too large")
        << QSize(1803, 900) << none << none << decorated << screen << QRect(0, 0, 800, 600);
    QTest::newRow("placed by the window manager, fits")
        << QSize(300, 200) << none << none << decorated << screen << QRect(0, 0, 302, 224);
}

void tst_WindowGeometry::placedFrame()
{
    QFETCH(QSize, client);
    QFETCH(QVariant, corner);
    QFETCH(QVariant, offset);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);

    FramePlacement placement{client, std::nullopt, std::nullopt};
    if (corner.isValid())
        placement.storedCorner = corner.toPoint();
    if (offset.isValid())
        placement.centringOffset = offset.toPoint();
    // The same rect is passed as both the screen geometry and the available area.
    const QRect placed = ::placedFrame(placement, frame, available, available);
    QCOMPARE(placed, expected);
    // A centred placement must lie wholly in the available area; a stored one may hang off it.
    if (offset.isValid())
        QVERIFY(available.contains(placed));
}

void tst_WindowGeometry::framePositionFromNative_data()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPoint>("screenOrigin");
    QTest::addColumn<QPoint>("expected");

    // A window manager's frame: 1 pixel at the sides, a title bar of 20, 5 below.
    const QMargins decorated(1, 20, 1, 5);
    const qreal dpi100 = 100.0 / 96;
    // Expected: take the margins off the native client corner first, then scale the distance from
    // the screen origin and round. For example, (201-1)/s = 192 and (58-20)/s = 36.48, which gives
    // 36. With a scale of 2, (203-1)/2 = 101 and (140-20)/2 = 60.
    QTest::newRow("unscaled") << QRect(101, 120, 300, 200) << decorated << 1.0 << QPoint() << QPoint(100, 100);
    // 58 / s rounds to 56 and 20 / s to 19: the margins taken off apart give 37.
    QTest::newRow("fraction of the client and of the title bar add up")
        << QRect(201, 58, 694, 544) << decorated << dpi100 << QPoint() << QPoint(192, 36);
    QTest::newRow("client at the corner, frame above and left of the screen")
        << QRect(0, 0, 1280, 433) << decorated << dpi100 << QPoint() << QPoint(-1, -19);
    QTest::newRow("frame at the corner") << QRect(1, 20, 1280, 433) << decorated << dpi100 << QPoint() << QPoint(0, 0);
    QTest::newRow("maximised, title bar only") << QRect(0, 19, 1280, 781) << QMargins(0, 19, 0, 0) << dpi100
                                               << QPoint() << QPoint(0, 0);
    QTest::newRow("undecorated") << QRect(250, 125, 100, 100) << QMargins() << 1.25 << QPoint() << QPoint(200, 100);
    QTest::newRow("whole scale") << QRect(203, 140, 100, 100) << decorated << 2.0 << QPoint() << QPoint(101, 60);
    // Qt keeps a screen's top-left where it is and scales from there.
    QTest::newRow("second screen") << QRect(2046, 45, 100, 100) << decorated << 1.25 << QPoint(1920, 0)
                                   << QPoint(2020, 20);
    QTest::newRow("screen left of the first") << QRect(-1154, 20, 100, 100) << decorated << 1.25
                                              << QPoint(-1280, 0) << QPoint(-1180, 0);
}

void tst_WindowGeometry::framePositionFromNative()
{
    QFETCH(QRect, client);
    QFETCH(QMargins, frame);
    QFETCH(qreal, scale);
    QFETCH(QPoint, screenOrigin);
    QFETCH(QPoint, expected);

    QCOMPARE(::framePositionFromNative(client, frame, scale, screenOrigin), expected);
}

void tst_WindowGeometry::placedFrameComesBack_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QMargins>("assumed");
    QTest::addColumn<QPoint>("screenOrigin");

    const QMargins titleBar(1, 20, 1, 5);
    const QMargins none;
    // Asked of the window manager before the window shows.
    QTest::newRow("known early, 100 dpi, title bar of 20") << 100.0 / 96 << titleBar << titleBar << QPoint();
    QTest::newRow("known early, 100 dpi, frame of 2") << 100.0 / 96 << QMargins(2, 2, 2, 2) << QMargins(2, 2, 2, 2)
                                                      << QPoint();
    QTest::newRow("known early, 120 dpi") << 1.25 << QMargins(1, 23, 1, 4) << QMargins(1, 23, 1, 4) << QPoint();
    QTest::newRow("known early, 144 dpi, second screen")
        << 1.5 << QMargins(2, 31, 2, 2) << QMargins(2, 31, 2, 2) << QPoint(1920, 0);
    // The window manager tells the frame only once it has framed the window.
    QTest::newRow("known late, 100 dpi") << 100.0 / 96 << titleBar << none << QPoint();
    QTest::newRow("known late, 120 dpi, screen left of the first")
        << 1.25 << QMargins(1, 23, 1, 4) << none << QPoint(-1280, 0);
    QTest::newRow("known late, another window's frame assumed") << 100.0 / 96 << titleBar << QMargins(2, 2, 2, 2)
                                                                << QPoint();
    // No window manager: nothing frames the window.
    QTest::newRow("never framed, 100 dpi") << 100.0 / 96 << none << none << QPoint();
    QTest::newRow("never framed, unscaled") << 1.0 << none << none << QPoint();
}

// A window's frame put at a corner, as the window manager is asked for it
// and places it (a corner the window manager takes for the frame's), gives
// that corner back from where the platform then has the window, whatever
// frame was assumed when it was asked.
void tst_WindowGeometry::placedFrameComesBack()
{
    QFETCH(qreal, scale);
    QFETCH(QMargins, frame);
    QFETCH(QMargins, assumed);
    QFETCH(QPoint, screenOrigin);

    const QSize client(300, 200);
    // 331 corners with x = y+17, so both coordinates pass through many fractional roundings at
    // each scale.
    for (int y = -30; y <= 300; ++y) {
        const QPoint placed = screenOrigin + QPoint(y + 17, y);
        // No screen rect is passed, so the request is left where the corner puts it.
        const QRect asked = nativeFrameRequest(placed, client, assumed, scale, screenOrigin, std::nullopt);
        // The window manager is modelled as putting the frame at the requested corner and the
        // client inside it by the real margins, which may differ from the assumed ones.
        const QRect framed(asked.topLeft() + QPoint(frame.left(), frame.top()), client);
        QCOMPARE(::framePositionFromNative(framed, frame, scale, screenOrigin), placed);
    }
}

void tst_WindowGeometry::frameRequestStaysOnTheScreen_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QRect>("expected");

    // 1280x800 at 100 dpi: 1229x768 in the program's pixels. A frame of
    // 635x388 platform pixels centred to end on the screen's last row in the
    // program's pixels ends a pixel below it in the platform's.
    QTest::newRow("a pixel below") << QPoint(309, 396) << QRect(322, 412, 635, 388);
    QTest::newRow("a pixel right") << QPoint(620, 100) << QRect(645, 104, 635, 388);
    QTest::newRow("inside") << QPoint(100, 100) << QRect(104, 104, 635, 388);
    QTest::newRow("above and left") << QPoint(-3, -2) << QRect(0, 0, 635, 388);
}

void tst_WindowGeometry::frameRequestStaysOnTheScreen()
{
    QFETCH(QPoint, corner);
    QFETCH(QRect, expected);

    const QMargins frame(1, 20, 1, 5);
    // The 633x363 client with margins (1, 20, 1, 5) gives the 635x388 frame expected; the last
    // argument is the screen rect the request must stay within.
    const QRect asked = nativeFrameRequest(corner, QSize(633, 363), frame, 100.0 / 96, QPoint(),
                                           QRect(0, 0, 1280, 800));
    QCOMPARE(asked, expected);
}

void tst_WindowGeometry::storeThenRestore()
{
    QWidget stored;
    stored.resize(321, 234);
    stored.move(40, 50);
    stored.show();
    // Writes SortBenchSize and SortBenchPos in the Geometry scope.
    storeWindowGeometry(&stored, QStringLiteral("SortBench"));
    {
        // The block releases the settings object before the restore reads them.
        ScopedSettings settings(SettingsScope::Geometry);
        QCOMPARE(settings.value(QStringLiteral("SortBenchSize")).toSize(), QSize(321, 234));
        QCOMPARE(settings.value(QStringLiteral("SortBenchPos")).toPoint(), QPoint(40, 50));
    }

    QWidget restored;
    // Applies the stored size and position and shows the window.
    restoreWindowGeometry(&restored, QStringLiteral("SortBench"));
    QVERIFY(restored.isVisible());
    QCOMPARE(restored.size(), QSize(321, 234));
    QCOMPARE(restored.pos(), QPoint(40, 50));

    // Another stem is another window.
    QWidget other;
    other.resize(100, 80);
    // Nothing is stored under "FullSort", so the size is kept and the window stays hidden.
    restoreWindowGeometry(&other, QStringLiteral("FullSort"));
    QCOMPARE(other.size(), QSize(100, 80));
    QVERIFY(!other.isVisible());
}

void tst_WindowGeometry::restoreStoredParts_data()
{
    QTest::addColumn<QVariant>("storedSize");
    QTest::addColumn<QVariant>("storedPos");
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<QPoint>("expectedPos");
    QTest::addColumn<bool>("shown");

    // The rows expect the window to be shown only when a position is stored. A size alone is
    // applied, or cut to the 800x600 screen, at the old place; a position out of reach goes to
    // (100, 100).
    QTest::newRow("nothing stored") << QVariant() << QVariant() << QSize(150, 90) << QPoint(20, 30) << false;
    QTest::newRow("size only") << QVariant(QSize(300, 200)) << QVariant() << QSize(300, 200) << QPoint(20, 30)
                               << false;
    QTest::newRow("position only") << QVariant() << QVariant(QPoint(60, 70)) << QSize(150, 90) << QPoint(60, 70)
                                   << true;
    QTest::newRow("position off screen") << QVariant(QSize(300, 200)) << QVariant(QPoint(3000, 70))
                                         << QSize(300, 200) << QPoint(100, 100) << true;
    // The offscreen platform's screen is 800x600; a window grown past it comes back fitted.
    QTest::newRow("wider than the screen") << QVariant(QSize(1803, 400)) << QVariant(QPoint(20, 30))
                                           << QSize(800, 400) << QPoint(0, 30) << true;
    // A title bar above the screen could not be grabbed to move the window back.
    QTest::newRow("title bar just above the screen")
        << QVariant(QSize(300, 200)) << QVariant(QPoint(60, -4)) << QSize(300, 200) << QPoint(60, 0) << true;
    QTest::newRow("larger than the screen, size only")
        << QVariant(QSize(1803, 900)) << QVariant() << QSize(800, 600) << QPoint(20, 30) << false;
}

void tst_WindowGeometry::restoreStoredParts()
{
    QFETCH(QVariant, storedSize);
    QFETCH(QVariant, storedPos);
    QFETCH(QSize, expectedSize);
    QFETCH(QPoint, expectedPos);
    QFETCH(bool, shown);

    {
        ScopedSettings settings(SettingsScope::Geometry);
        if (storedSize.isValid())
            settings.setValue(QStringLiteral("TableDesignSize"), storedSize);
        if (storedPos.isValid())
            settings.setValue(QStringLiteral("TableDesignPos"), storedPos);
    }
    QWidget window;
    window.resize(150, 90);
    window.move(20, 30);
    restoreWindowGeometry(&window, QStringLiteral("TableDesign"));
    QCOMPARE(window.size(), expectedSize);
    QCOMPARE(window.pos(), expectedPos);
    QCOMPARE(window.isVisible(), shown);
}

void tst_WindowGeometry::restoreWithoutPositionCentres_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("fits the screen") << QSize(200, 100) << QPoint(0, 200);
    // Cut to the screen, with its title bar on it.
    QTest::newRow("taller than the screen") << QSize(300, 900) << QPoint(0, 0);
}

void tst_WindowGeometry::restoreWithoutPositionCentres()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, offset);
    ScriptedHost host;
    StartedWindow owner(catalogue);
    // A top-level window owned by a started main window, so centring goes by the owner's screen.
    QWidget window(&owner, Qt::Window);
    window.resize(size);
    // Nothing is stored for "SimpleQuery", since init cleared the settings, so the offset centres
    // the window.
    restoreWindowGeometry(&window, QStringLiteral("SimpleQuery"), offset);
    QVERIFY(window.isVisible());
    const QRect screen = owner.centralWidget()->screen()->geometry();
    // The position is the frame geometry centred on the screen of the owner's central widget, and
    // centeredDialogPos gives the same point.
    QCOMPARE(window.pos(), ::centeredPos(screen, window.frameGeometry(), offset.x(), offset.y()));
    QCOMPARE(centeredDialogPos(&owner, window.frameGeometry(), offset.x(), offset.y()), window.pos());
    const QRect available = window.screen()->availableGeometry();
    // The frame's top stays within the available area and the height fits, which cuts the
    // 900-pixel row.
    QVERIFY(window.frameGeometry().top() >= available.top());
    QVERIFY(window.height() <= available.height());
}

void tst_WindowGeometry::roundTripKeepsThePlace_data()
{
    QTest::addColumn<bool>("childShownFirst");
    QTest::newRow("window placed before it is made") << false;
    // Showing a child window makes its parent's platform window before the parent is placed.
    QTest::newRow("window made by a child shown first") << true;
}

// Opened and closed again and again, a window stays where it was put.
void tst_WindowGeometry::roundTripKeepsThePlace()
{
    QFETCH(bool, childShownFirst);
    ScriptedHost host;
    StartedWindow owner(catalogue);
    const QPoint place(80, 104);
    {
        ScopedSettings settings(SettingsScope::Geometry);
        settings.setValue(QStringLiteral("IndexGeometryPos"), place);
        settings.setValue(QStringLiteral("IndexGeometrySize"), QSize(300, 200));
    }
    // Each round restores, checks and stores again, so any drift by the frame margins would build
    // up over the three rounds.
    for (int round = 0; round < 3; ++round) {
        QWidget window(&owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
        if (childShownFirst)
            (new QWidget(&window, Qt::Window))->show();
        // The offset is not used, because a position is stored.
        restoreWindowGeometry(&window, QStringLiteral("IndexGeometry"), QPoint(-200, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pos(), place);
        QCOMPARE(window.size(), QSize(300, 200));
        storeWindowGeometry(&window, QStringLiteral("IndexGeometry"));
    }
    ScopedSettings settings(SettingsScope::Geometry);
    QCOMPARE(settings.value(QStringLiteral("IndexGeometryPos")).toPoint(), place);
}

void tst_WindowGeometry::positionsAreTheFrames_data()
{
    QTest::addColumn<bool>("centred");
    QTest::addColumn<bool>("placedByPlatform");
    QTest::newRow("no stored position") << false << true;
    // Made before it is placed, then laid out as it is shown.
    QTest::newRow("centred on its owner") << true << false;
}

// Whatever asks the window manager to move a window, that point is the
// frame's, as stored; without a stored position the window manager still
// chooses where the window first goes.
void tst_WindowGeometry::positionsAreTheFrames()
{
    QFETCH(bool, centred);
    QFETCH(bool, placedByPlatform);
    QWidget owner;
    // Only the centred row has an owner; otherwise it is a plain top-level dialog.
    QWidget window(centred ? &owner : nullptr, Qt::Dialog);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Laid out when shown")));
    // An offset asks for centring. With std::nullopt and nothing stored, the first position is
    // left to the platform.
    restoreWindowGeometry(&window, QStringLiteral("TableDesign"),
                          centred ? std::optional<QPoint>(QPoint(0, 0)) : std::nullopt);
    // winId() creates the platform window, so its private fields can be read below.
    window.winId();
    const QWindowPrivate *platformSide = qt_window_private(window.windowHandle());
    // WindowFrameInclusive means a move refers to the frame's top-left, not the client's;
    // positionAutomatic shows whether the platform picks the first position.
    QCOMPARE(platformSide->positionPolicy, QWindowPrivate::WindowFrameInclusive);
    QCOMPARE(platformSide->positionAutomatic, placedByPlatform);
}

// Nothing tells the offscreen platform's frame before the window shows: placed
// first as if it had none, the window is placed again by the frame it shows with.
void tst_WindowGeometry::frameKnownLatePlacesAgain()
{
    QWidget owner;
    QWidget window(&owner, Qt::Dialog);
    const QRect available = window.screen()->availableGeometry();
    // One pixel short of the available height, so only the frame makes the window too tall, and
    // the second placement must cut it.
    window.resize(300, available.height() - 1);
    restoreWindowGeometry(&window, QStringLiteral("SimpleQuery"), QPoint(0, 200));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QMargins frame = window.windowHandle()->frameMargins();
    QVERIFY(!frame.isNull());
    // The second placement happens after exposure, so the frame geometry is waited for.
    QTRY_VERIFY(available.contains(window.frameGeometry()));
    // The expectation is recomputed from the real margins, with no stored corner and an offset of
    // (0, 200).
    const QRect expected = ::placedFrame({QSize(300, available.height() - 1), std::nullopt, QPoint(0, 200)}, frame,
                                         window.screen()->geometry(), available);
    QTRY_COMPARE(window.frameGeometry(), expected);
    // The client shrank by the margins as well, so the window was resized as well as moved.
    QCOMPARE(window.size(), expected.size().shrunkBy(frame));
}

void tst_WindowGeometry::maximisedComesBackMaximised()
{
    const QString stem = QStringLiteral("MainGeometry");
    const QRect normal(QPoint(40, 50), QSize(321, 234));
    {
        QWidget window;
        // Nothing is stored yet. The window is then sized, placed and shown by hand.
        restoreWindowGeometry(&window, stem);
        window.resize(normal.size());
        window.move(normal.topLeft());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        storeWindowGeometry(&window, stem);
        // A normal window stores Maximized as false.
        QCOMPARE(ScopedSettings(SettingsScope::Geometry).value(stem + QStringLiteral("Maximized")), QVariant(false));
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        // Waits for the maximised size so it is in effect before storing.
        QTRY_VERIFY(window.size() != normal.size());
        storeWindowGeometry(&window, stem);
    }
    {
        // The size and place beneath it, not the maximised ones.
        ScopedSettings settings(SettingsScope::Geometry);
        QCOMPARE(settings.value(stem + QStringLiteral("Maximized")), QVariant(true));
        QCOMPARE(settings.value(stem + QStringLiteral("Size")).toSize(), normal.size());
        QCOMPARE(settings.value(stem + QStringLiteral("Pos")).toPoint(), normal.topLeft());
    }
    QWidget reopened;
    restoreWindowGeometry(&reopened, stem);
    reopened.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reopened));
    // Showing it after the restore brings it up maximised.
    QVERIFY(reopened.isMaximized());
    // What it goes back to, once the window manager is told to un-maximise it.
    QCOMPARE(reopened.normalGeometry().size(), normal.size());
}

void tst_WindowGeometry::centerComboBox_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::newRow("no items") << QStringList();
    QTest::newRow("three items") << QStringList{QStringLiteral("A:"), QStringLiteral("Bb"), QStringLiteral("Ccc")};
}

void tst_WindowGeometry::centerComboBox()
{
    QFETCH(QStringList, items);

    QComboBox box;
    box.addItems(items);
    // The box's width, 123, appears in the style sheet below.
    box.resize(123, 25);
    ::centerComboBox(&box);

    // The box is editable but its line edit is read-only, so the text is centred yet cannot be
    // typed into; the empty row shows this holds without items.
    QVERIFY(box.isEditable());
    QVERIFY(box.lineEdit()->isReadOnly());
    QCOMPARE(box.lineEdit()->alignment(), Qt::AlignCenter);
    // Every item is centred through its TextAlignmentRole.
    for (int i = 0; i < box.count(); ++i)
        QCOMPARE(box.itemData(i, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(box.count(), items.size());
    QVERIFY(box.styleSheet().contains(QLatin1String("QListView {width: 123px;")));
    // The style sheet uses the line edit's Base colour as rgb(r, g, b).
    const QColor base = box.lineEdit()->palette().color(QPalette::Base);
    QVERIFY(box.styleSheet().contains(
        QStringLiteral("rgb(%1, %2, %3)").arg(base.red()).arg(base.green()).arg(base.blue())));
}

QTEST_MAIN(tst_WindowGeometry)
#include "tst_windowGeometry.moc"
