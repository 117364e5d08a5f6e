#pragma once

class QWidget;
struct Catalogue;

// Puts the names of the selection of `catalogue` on the clipboard, one a
// line, with a progress window over `parent`; a selection too large for it
// is refused with a message and leaves the clipboard as it was.
void copySelectedNames(QWidget *parent, const Catalogue &catalogue);
