#pragma once

#include <QString>

// The platform's visual-style queries: whether applications are themed, and
// the current theme's file name and colour-scheme name.
struct VisualStyleQueries
{
    // Null where the platform cannot answer.
    bool (*isAppThemed)() = nullptr;
    // False when the names cannot be had.
    bool (*currentThemeName)(QString &themeFile, QString &colourScheme) = nullptr;
};

// This platform's queries, looked up once. Linux has no visual-style library:
// both are absent, as on a Windows whose library cannot be loaded.
const VisualStyleQueries &visualStyleQueries();

// Whether the platform is Windows Vista or a later NT-based Windows.
bool isWindowsVistaOrLater();
