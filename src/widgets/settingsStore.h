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

// A settings object opened on one scope. Open one per operation and let it go
// out of scope at the end: nothing keeps settings open between operations.
// What it changed is written when it goes, and kept only when written whole:
// on a full disk Qt 5 cuts the settings file short, or leaves it empty,
// without a word; the settings saved before are then put back, and the user
// told once until a write succeeds again.
class ScopedSettings : public QSettings
{
public:
    explicit ScopedSettings(SettingsScope scope);
    ~ScopedSettings() override;
    ScopedSettings(const ScopedSettings &) = delete;
    ScopedSettings &operator=(const ScopedSettings &) = delete;
};
