#pragma once

#include <QString>

// The first run of decimal digits in the text, 0 when none fits 32 bits.
qint32 numericLabel(const QString &text);
