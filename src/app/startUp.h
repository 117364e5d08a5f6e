#pragma once

struct AppSettings;

// The program's start before its main window, in this order: the plural
// forms, then the steps of loadStartSettings.
void startUp(AppSettings &settings);

// Every setting to its default and then to its stored value (telling where a
// stored value had to be set aside), the date format and the collators.
void loadStartSettings(AppSettings &settings);
