#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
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

// A window larger than the screen is cut to it and moved onto it on that
// side; one that fits keeps its place.
QRect fittedToScreen(const QRect &window, const QRect &screen);

// Every window keeps "<stem>Size" and "<stem>Pos" in the Geometry group.
// Without a stored position a window with a default offset is centred on its
// outermost owner (the main window for every tool window, however deeply
// parented); others stay where the platform puts them.
void restoreWindowGeometry(QWidget *window, const QString &stem, std::optional<QPoint> defaultOffset = {});
void storeWindowGeometry(const QWidget *window, const QString &stem);
bool hasStoredSize(const QString &stem);
