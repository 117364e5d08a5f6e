#pragma once

#include <QColor>

#include <array>

class QPalette;
struct VisualStyleQueries;

// The modern style's colour sets: three of the Windows XP and Vista themes,
// and one made from the application palette for everything else.
enum class ModernTheme { Blue, Metallic, Olive, FromPalette };

using ModernColours = std::array<QColor, 25>;

// The set that matches the platform's current visual theme.
ModernTheme modernThemeFor(const VisualStyleQueries &queries);
ModernColours modernColours(ModernTheme theme, const QPalette &palette);
