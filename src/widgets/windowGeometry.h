#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

// Where a window of the given frame goes when it has no stored position:
// centred on the owner's screen, shifted by (dx, dy), kept inside it.
QPoint centeredDialogPos(const QWidget *owner, const QRect &frame, int dx, int dy);
QPoint centeredPos(const QRect &screen, const QRect &frame, int dx, int dy);

// The top-left corner of a frame around a client area, both in the platform's
// pixels, in the program's pixels: converted once, as Qt converts positions
// about the screen's origin.
QPoint framePositionFromNative(const QRect &nativeClient, const QMargins &nativeFrame, qreal scale,
                               QPoint screenOrigin);

// Puts the top-left corner of the window's frame, title bar included, at
// `topLeft`, whether or not the platform has decorated the window yet.
void moveFrame(QWidget *window, QPoint topLeft);

// Moves the window to (100, 100) unless at least 5 pixels of its frame lie on
// one of the screens, then shows it.
void keepOnScreen(QWidget *window);
bool isReachableOnScreens(const QRect &window, const QList<QRect> &screens);

// What decides where a window's frame goes: the size of its client area, and
// either the frame's stored corner, or an offset to centre it by, or neither
// (the window manager places it).
struct FramePlacement
{
    QSize clientSize;
    std::optional<QPoint> storedCorner;
    std::optional<QPoint> centringOffset;
};

// The frame's rectangle, the frame being `margins` around the client area: no
// larger than the available area; a centred frame wholly inside it; a stored
// one moved onto it only on a side it is too large for, with its title bar
// never above it. Without a corner or an offset only the size counts.
QRect placedFrame(const FramePlacement &placement, const QMargins &margins, const QRect &screen,
                  const QRect &available);

// The frame the window manager puts around a window: its own once shown; else
// asked of the window manager ahead; else that of another window already
// shown, as one window manager frames them alike; else none.
QMargins expectedFrameMargins(QWidget *window);

// Every window keeps "<stem>Size" and "<stem>Pos" in the Geometry group, a
// window that can be maximised "<stem>Maximized" too, with the size and place
// it goes back to beneath. Without a stored position a window with a default
// offset is centred on its outermost owner (the main window for every tool
// window, however deeply parented); others stay where the platform puts them.
// The frame's corner is handed to the window manager as the window is mapped
// (see FramePlacer); placed by a frame that turns out otherwise once shown,
// the window is fitted again by the frame it has.
void restoreWindowGeometry(QWidget *window, const QString &stem, std::optional<QPoint> defaultOffset = {});
void storeWindowGeometry(const QWidget *window, const QString &stem);
bool hasStoredSize(const QString &stem);
