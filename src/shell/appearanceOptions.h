#pragma once

#include <QColor>
#include <QFont>

// Option values with GUI types, each named by its settings key.
extern QColor FileRowColor[2];
extern QColor FileGridColor;
extern QColor UpdatedColor;
extern QColor VolRowColor[2];
extern QColor VolGridColor;
extern QFont fileListFont;   // "Font_filelist"
extern QFont volumeListFont; // "Font_vollist"
extern QFont textViewerFont; // "FontTv"

void setAppearanceDefaults();

// Reads the file table's colours and font. Returns true when a stored row
// colour was opaque black and both were set back to their defaults.
bool readAppearanceSettings();
void saveAppearanceSettings();
