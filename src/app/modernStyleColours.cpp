/*
 * Picks the colours for the modern style and fills a ModernColours either from a fixed table row
 * or by mixing colours of a palette. modernThemeFor looks at the platform's visual-style queries
 * and names a theme. modernColours turns that theme into colours. Any case the queries cannot
 * settle ends in ModernTheme::FromPalette, whose colours are derived from the QPalette the caller
 * passes.
 */
#include "app/modernStyleColours.h"

#include "platform/visualStyle.h"

#include <QPalette>

namespace {

// Every row of themeColours and the braced list returned by paletteColours must hold exactly this
// many entries, one for each element of ModernColours, in the same order.
constexpr int colourCount = std::tuple_size<ModernColours>::value;

// Rows: blue, metallic, olive.
constexpr QRgb themeColours[3][colourCount] = {
    {0x9ebef5, 0xa3c2fa, 0x002d96, 0xf6f6f6, 0xe3efff, 0x7ba4e0, 0xe3efff, 0xcbe1fc, 0x7ba4e0,
     0x274176, 0xffffff, 0x6a8ccb, 0xf1f9ff, 0x000080, 0xffeebe, 0xffe1ac, 0xffc87d, 0xffc87d,
     0xffb464, 0xff9646, 0xfe803e, 0xffb16d, 0xffdf9a, 0x445686, 0x6a8ccb},
    {0xd7d7e5, 0xf3f3f7, 0x7c7c94, 0xfdfaff, 0xe8e9f2, 0xacaac2, 0xfcfcfc, 0xe8e9f2, 0xacaac2,
     0x545475, 0xffffff, 0x6e6d8f, 0xffffff, 0x4b4b6f, 0xffeebe, 0xffe1ac, 0xffc87d, 0xffc87d,
     0xffb464, 0xff9646, 0xfe803e, 0xffb16d, 0xffdf9a, 0x6e6d8f, 0x9190ad},
    {0xd9d9a7, 0xf2f1e4, 0x758d5e, 0xf4f4ee, 0xedf0d6, 0xb5c48f, 0xffffed, 0xcedca7, 0xb5c48f,
     0x515e33, 0xffffff, 0x608058, 0xf4f7de, 0x3f5d38, 0xffeebe, 0xffe1ac, 0xffc87d, 0xffc87d,
     0xffb464, 0xff9646, 0xfe803e, 0xffb16d, 0xffdf9a, 0x608058, 0x97a67b},
};

// a x + b (1 - x) per channel, rounded to the nearest; opaque.
QColor blend(const QColor &a, const QColor &b, double x)
{
    // Each channel is a*x + b*(1-x), plus 0.5 and then truncated, so the result is rounded to the
    // nearest value. For example, a=200, b=100, x=0.3 gives 60+70+0.5=130.5, which becomes 130.
    // x=1 returns a and x=0 returns b. Alpha is not carried over, so the result is always opaque.
    const auto mix = [x](int first, int second) { return int(first * x + second * (1 - x) + 0.5); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// Most entries are blends toward Base, so they follow both light and dark palettes. hover, checked
// and pressed each fill three consecutive slots, so those groups always match each other.
ModernColours paletteColours(const QPalette &palette)
{
    const QColor button = palette.color(QPalette::Button);
    const QColor base = palette.color(QPalette::Base);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor light = palette.color(QPalette::Light);
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor hover = blend(highlight, base, 0.3);
    const QColor checked = blend(highlight, base, 0.15);
    const QColor pressed = blend(highlight, base, 0.45);
    return {button,
            blend(button, base, 0.205),
            blend(palette.color(QPalette::Text), dark, 0.2),
            blend(button, base, 0.143),
            blend(button, base, 0.2),
            blend(button, base, 0.5),
            blend(button, base, 0.2),
            blend(button, base, 0.5),
            button,
            blend(dark, base, 0.75),
            light,
            blend(dark, base, 0.7),
            light,
            highlight,
            hover,
            hover,
            hover,
            checked,
            checked,
            checked,
            pressed,
            pressed,
            pressed,
            dark,
            blend(dark, base, 0.8)};
}

} // namespace

ModernTheme modernThemeFor(const VisualStyleQueries &queries)
{
    // The queries are function objects that may be empty. An unset isAppThemed or
    // currentThemeName, an unthemed application, or a failed name lookup all fall back to the
    // palette.
    if (!queries.isAppThemed || !queries.isAppThemed() || !queries.currentThemeName)
        return ModernTheme::FromPalette;
    QString themeFile;
    QString colourScheme;
    if (!queries.currentThemeName(themeFile, colourScheme))
        return ModernTheme::FromPalette;
    // Only the end of the theme file path is checked. Under Luna, "HomeStead" maps to Olive and
    // "Metallic" to Metallic, and any other scheme name maps to Blue. Aero always maps to Blue,
    // whatever its scheme.
    if (themeFile.endsWith(QLatin1String("Luna.msstyles"))) {
        if (colourScheme == QLatin1String("HomeStead"))
            return ModernTheme::Olive;
        if (colourScheme == QLatin1String("Metallic"))
            return ModernTheme::Metallic;
        return ModernTheme::Blue;
    }
    if (themeFile.endsWith(QLatin1String("Aero.msstyles")))
        return ModernTheme::Blue;
    return ModernTheme::FromPalette;
}

ModernColours modernColours(ModernTheme theme, const QPalette &palette)
{
    if (theme == ModernTheme::FromPalette)
        return paletteColours(palette);
    // The row is chosen by int(theme), so the enum's non-palette values must line up with the row
    // order of themeColours.
    ModernColours colours;
    for (int i = 0; i < colourCount; ++i)
        colours[i] = QColor(themeColours[int(theme)][i]);
    return colours;
}
