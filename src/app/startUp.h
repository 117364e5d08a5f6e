#pragma once

class MainWindow;
class QStringList;
struct AppSettings;

// Scales the program by the screen's resolution, fractions as they are, or
// not at all; before the application object exists.
void chooseScaling(bool useSystemScale);

// The program's start before its main window, in this order: the plural
// forms, then the steps of loadStartSettings.
void startUp(AppSettings &settings);

// Every setting to its default and then to its stored value (telling where a
// stored value had to be set aside), the date format and the collators.
void loadStartSettings(AppSettings &settings);

// Opens the catalogue named last on the command line, once the event loop
// runs, so that the window is up and painted while the file loads.
void openCatalogueArgument(MainWindow &window, const QStringList &arguments);
