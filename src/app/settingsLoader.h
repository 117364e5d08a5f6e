#pragma once

class MainWindow;

// Every option to its built-in default.
void setOptionDefaults();

// The stored options, read over the current values and clamped to what the
// options dialog allows. The stored file is left as it is.
void loadOptionValues();

// Writes the same keys, in the same order, from the current values.
void saveOptionValues();

// Reads the file table's colours and font (saying so when stored colours had
// to be reset) and gives them to the main window's table.
void loadAppearanceSettings(MainWindow &window);

// Start-up: defaults, then everything stored, applied to the main window.
void loadSettings(MainWindow &window);
