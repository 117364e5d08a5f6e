/*
 * Holds the colour and font options as globals, fills them with defaults, and loads and stores the
 * file table's share of them in the Options settings scope. setAppearanceDefaults needs to run
 * before readAppearanceSettings, because each stored value is read with the current global as its
 * fallback, so a missing key keeps the default. The volume colours and the volume and text viewer
 * fonts get defaults here but are neither read nor saved by this file.
 */
#include "shell/appearanceOptions.h"

#include "catalog/optionValues.h"
#include "shell/settingsStore.h"

#include <QGuiApplication>

QColor FileRowColor[2];
QColor FileGridColor;
QColor UpdatedColor;
QColor VolRowColor[2];
QColor VolGridColor;
QFont fileListFont;
QFont volumeListFont;
QFont textViewerFont;

namespace {

// These defaults are shared by the file and volume tables and used again when a stored row colour
// is rejected.
const QColor defaultEvenRow(255, 250, 220);
const QColor defaultOddRow(193, 206, 250);

bool isOpaqueBlack(const QColor &colour)
{
    // Only fully opaque pure black counts; a black with alpha below 255 passes through.
    return colour.red() + colour.green() + colour.blue() == 0 && colour.alpha() == 255;
}

QColor readColour(const ScopedSettings &settings, const QString &key, const QColor &current)
{
    // Falls back to `current` when the key is absent. A stored value that does not convert to a
    // colour gives an invalid QColor.
    return settings.value(key, current).value<QColor>();
}

} // namespace

void setAppearanceDefaults()
{
    FileRowColor[0] = defaultEvenRow;
    FileRowColor[1] = defaultOddRow;
    FileGridColor = QColor(Qt::lightGray);
    UpdatedColor = QColor(Qt::red);
    VolRowColor[0] = defaultEvenRow;
    VolRowColor[1] = defaultOddRow;
    VolGridColor = QColor(Qt::lightGray);
    fileListFont = QGuiApplication::font();
    volumeListFont = QGuiApplication::font();
    textViewerFont = QGuiApplication::font();
}

bool readAppearanceSettings()
{
    ScopedSettings settings(SettingsScope::Options);
    FileUseAltColors = settings.value(QStringLiteral("FileUseAltColors"), FileUseAltColors).toBool();
    UseModernStyle = settings.value(QStringLiteral("UseModernStyle"), UseModernStyle).toBool();
    File_row_height = settings.value(QStringLiteral("File_row_height"), File_row_height).toInt();
    FileRowColor[0] = readColour(settings, QStringLiteral("FileRowColor[0]"), FileRowColor[0]);
    FileRowColor[1] = readColour(settings, QStringLiteral("FileRowColor[1]"), FileRowColor[1]);
    // If either row colour is opaque black, both are reset together so the pair stays matched. For
    // example, a stored black even row and a blue odd row give both defaults.
    const bool blackReset = isOpaqueBlack(FileRowColor[0]) || isOpaqueBlack(FileRowColor[1]);
    if (blackReset) {
        FileRowColor[0] = defaultEvenRow;
        FileRowColor[1] = defaultOddRow;
    }
    FileGridColor = readColour(settings, QStringLiteral("FileGridColor"), FileGridColor);
    UpdatedColor = readColour(settings, QStringLiteral("UpdatedColor"), UpdatedColor);
    // The current font is the fallback, turned into its string form when the key is missing, so
    // the font is rebuilt from a string either way.
    fileListFont.fromString(settings.value(QStringLiteral("Font_filelist"), fileListFont).toString());
    return blackReset;
}

void saveAppearanceSettings()
{
    ScopedSettings settings(SettingsScope::Options);
    settings.setValue(QStringLiteral("FileUseAltColors"), FileUseAltColors);
    settings.setValue(QStringLiteral("UseModernStyle"), UseModernStyle);
    settings.setValue(QStringLiteral("File_row_height"), File_row_height);
    settings.setValue(QStringLiteral("FileRowColor[0]"), FileRowColor[0]);
    settings.setValue(QStringLiteral("FileRowColor[1]"), FileRowColor[1]);
    settings.setValue(QStringLiteral("UpdatedColor"), UpdatedColor);
    settings.setValue(QStringLiteral("FileGridColor"), FileGridColor);
    // Stored as a QFont value; reading converts it back through toString and fromString.
    settings.setValue(QStringLiteral("Font_filelist"), fileListFont);
}
