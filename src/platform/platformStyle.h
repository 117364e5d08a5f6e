#pragma once

#include <QString>

class QStyle;

// A platform style by name. Windows-only names ("WindowsVista") do not exist
// here; they fall back to Fusion, so the caller never gets a null style.
QStyle *createPlatformStyle(const QString &name);
