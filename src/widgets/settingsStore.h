#pragma once

#include <QSettings>

// The program's settings scopes. All of them are groups of one file,
// <config dir>/Brenmor/Kestrava.conf; the application level is its top.
enum class SettingsScope {
    Application,        // "Kestrava"
    Options,            // "Kestrava\Options"
    IndexTimeFilters,   // "Kestrava\Options\IndexTimeFiltering"
    Recent,             // "Kestrava\Recent"
    Geometry,           // "Kestrava\Geometry"
    ExtractOpts,        // "Kestrava\ExtractOpts"
};

// Keys of the application level that are not options.
inline const QString lastDatabaseDirKey = QStringLiteral("LastDatabaseDir");

// The settings file: <config dir>/Brenmor/Kestrava.conf.
QString settingsFilePath();

// A settings object opened on one scope. Open one per operation and let it go
// out of scope at the end: nothing keeps settings open between operations.
// What it changed is written when it goes, merged with what another copy of
// the program wrote meanwhile (settingsWorkingCopy.h says how). A settings
// file that is a link stays one, a device is written in place, and a write
// that fails leaves the file as it was; a named pipe is neither read nor
// written. Each cause of trouble is told once while the program runs.
class ScopedSettings : public QSettings
{
public:
    explicit ScopedSettings(SettingsScope scope);
    ~ScopedSettings() override;
    ScopedSettings(const ScopedSettings &) = delete;
    ScopedSettings &operator=(const ScopedSettings &) = delete;
};
