#pragma once

class QWidget;
class RecentList;

// Every option to its built-in default.
void setOptionDefaults();

// The stored options, read over the current values and clamped to what the
// options dialog allows. The stored file is left as it is.
void loadOptionValues();

// Writes the same keys, in the same order, from the current values.
void saveOptionValues();

// Reads the file table's colours and font, saying so over `window` when stored
// colours had to be reset.
void loadAppearanceSettings(QWidget &window);

// Start-up: defaults, then everything stored, with the recent lists and the
// main window's geometry; what had to be reset is said over `window`.
void loadSettings(QWidget &window, RecentList &recentFiles, RecentList &recentDirs);
