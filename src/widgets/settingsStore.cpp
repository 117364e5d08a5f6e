#include "widgets/settingsStore.h"

namespace {

QString groupOf(SettingsScope scope)
{
    switch (scope) {
    case SettingsScope::Application:
        return QString();
    case SettingsScope::Options:
        return QStringLiteral("Options");
    case SettingsScope::IndexTimeFilters:
        return QStringLiteral("Options/IndexTimeFiltering");
    case SettingsScope::Recent:
        return QStringLiteral("Recent");
    case SettingsScope::Geometry:
        return QStringLiteral("Geometry");
    case SettingsScope::ExtractOpts:
        return QStringLiteral("ExtractOpts");
    }
    return QString();
}

} // namespace

ScopedSettings::ScopedSettings(SettingsScope scope)
    : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brenmor"), QStringLiteral("Kestrava"))
{
    setIniCodec("UTF-8");
    const QString group = groupOf(scope);
    if (!group.isEmpty())
        beginGroup(group);
}
