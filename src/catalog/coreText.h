#pragma once

#include <QString>

// A text the core shows the user, translated in the core's one context.
QString coreText(const char *text);
