#pragma once

#include "catalog/options/typedOption.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>

// A font is stored as a font value and read back through its text form.
template <>
struct StoredForm<QFont>
{
    static QVariant of(const QFont &font) { return font; }
    static QFont read(const QVariant &stored, QFont font)
    {
        font.fromString(stored.toString());
        return font;
    }
};

// The file table's appearance: read at start, written by Exit.
inline OptionSet fileTableAppearance;
inline Option<bool> FileUseAltColors{fileTableAppearance, "FileUseAltColors", true};
inline Option<bool> UseModernStyle{fileTableAppearance, "UseModernStyle", true};
inline Option<qint32> File_row_height{fileTableAppearance, "File_row_height", 25, 5, 99};
inline Option<QColor> FileRowColor[2] = {{fileTableAppearance, "FileRowColor[0]", QColor(255, 250, 220)},
                                        {fileTableAppearance, "FileRowColor[1]", QColor(193, 206, 250)}};
inline Option<QColor> UpdatedColor{fileTableAppearance, "UpdatedColor", QColor(Qt::red)};
inline Option<QColor> FileGridColor{fileTableAppearance, "FileGridColor", QColor(Qt::lightGray)};
inline Option<QFont> fileListFont{fileTableAppearance, "Font_filelist", QGuiApplication::font};

// Read and written by their own windows, each window its own keys.
inline OptionSet windowOptions;
inline Option<bool> VolUseAltColors{windowOptions, "VolUseAltColors", true};
inline Option<qint32> Vol_row_height{windowOptions, "Vol_row_height", 25, 5, 99};
inline Option<QColor> VolRowColor[2] = {{windowOptions, "VolRowColor[0]", QColor(255, 250, 220)},
                                       {windowOptions, "VolRowColor[1]", QColor(193, 206, 250)}};
inline Option<QColor> VolGridColor{windowOptions, "VolGridColor", QColor(Qt::lightGray)};
inline Option<QFont> volumeListFont{windowOptions, "Font_vollist", QGuiApplication::font};
inline Option<bool> Msglog_linewrap{windowOptions, "Msglog_linewrap", true};
inline Option<QFont> textViewerFont{windowOptions, "FontTv", QGuiApplication::font};

void setAppearanceDefaults();

// Reads the file table's appearance. Returns true when a stored row colour
// was opaque black and both were set back to their defaults.
bool readAppearanceSettings();
void saveAppearanceSettings();
