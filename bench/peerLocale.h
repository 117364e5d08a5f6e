#pragma once

#include <QStringList>

// The settings that run a standard tool in en_US.UTF-8, the locale the
// program collates in when it has none: the system's own when installed, else
// one built once with localedef into a cache folder. Empty, with the reason in
// `why`, when neither can be had.
QStringList englishLocaleEnvironment(QString *why);
