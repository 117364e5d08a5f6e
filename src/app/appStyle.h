#pragma once

#include "app/windowsModernStyle.h"

class QString;

// The application style sheet, with the group border colour (%1) and the
// font sizes of tool tips (%2) and of the status bar (%3) to fill in.
QString appStyleSheetTemplate();

// Installs the chosen style, the modern one handing on to `delegates`, and the
// application style sheet.
void installAppStyle(DelegateStyles delegates);
