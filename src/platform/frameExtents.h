#pragma once

#include <QMargins>

#include <optional>

class QWindow;

// The frame the window manager will put around a window that is made but not
// yet shown, asked of it ahead (X11's _NET_REQUEST_FRAME_EXTENTS), so that
// the window can be placed and sized by its frame from the start; in the
// platform's pixels. Nothing where the platform cannot tell ahead: the frame
// is then known once shown.
std::optional<QMargins> frameExtentsBeforeShow(QWindow *window);
