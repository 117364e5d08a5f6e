#pragma once

struct AppSettings;

// Every option to its built-in default.
void setOptionDefaults();

// The stored options, read over the current values and clamped to what the
// options dialog allows. The stored file is left as it is.
void loadOptionValues();

// Writes the same keys, in the same order, from the current values.
void saveOptionValues();

// Start-up: defaults, then everything stored.
void loadSettings(AppSettings &settings);
