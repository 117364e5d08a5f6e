#pragma once

#include "app/windowsModernStyle.h"

class QString;

// Installs the chosen style, the modern one handing on to `delegates`, and the
// application style sheet made from `styleSheetTemplate`.
void installAppStyle(const QString &styleSheetTemplate, DelegateStyles delegates);
