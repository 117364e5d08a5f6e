#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

// Replays a key, press and release, on a widget as if it had been typed there.
void sendKey(QWidget *target, int key, int modifiers);

// Replays a wheel turn on a scrolling widget's viewport.
void sendWheel(QWidget *viewport, QPoint position, int delta, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers, Qt::Orientation orientation);
