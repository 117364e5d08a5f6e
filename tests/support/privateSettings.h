#pragma once

#include "widgets/settingsStore.h"

#include <QFile>
#include <QtTest>

// Tests run with their own settings folder and start every case from an empty store.
inline QString settingsFile()
{
    return settingsFilePath();
}

inline bool settingsArePrivate()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    return !configHome.isEmpty() && settingsFile().startsWith(configHome);
}

inline void removeSettingsFile()
{
    QFile::remove(settingsFile());
}
