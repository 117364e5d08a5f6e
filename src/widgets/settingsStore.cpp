#include "widgets/settingsStore.h"

#include "catalog/catalogHost.h"
#include "widgets/settingsWorkingCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QStandardPaths>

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

SettingsWorkingCopy &workingCopy()
{
    static SettingsWorkingCopy copy;
    return copy;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("ScopedSettings", text);
}

QString troubleText(const SettingsTrouble &trouble)
{
    using Kind = SettingsTrouble::Kind;
    const QString shown = QDir::toNativeSeparators(trouble.path);
    switch (trouble.kind) {
    case Kind::unusable:
        return tr("%1 cannot hold the settings: %2. The settings start with their defaults and will not be saved "
                  "there.")
            .arg(shown, trouble.reason);
    case Kind::unreadable:
        return tr("The settings could not be read from %1 (%2). They start with their defaults and will not be "
                  "saved there, so that the file stays as it is.")
            .arg(shown, trouble.reason);
    case Kind::noCopy:
        return tr("The settings could not be read from %1: no working copy of them could be made (%2). They start "
                  "with their defaults and will not be saved.")
            .arg(shown, trouble.reason);
    case Kind::copyFailed:
        return tr("The settings could not be kept level with %1: their working copy could not be written (%2). "
                  "The settings file was left as it was.")
            .arg(shown, trouble.reason);
    case Kind::notSaved:
        break;
    case Kind::cut:
        return tr("The settings could not be written whole to %1 (%2). It was written in place, and what it held "
                  "may now be cut short.")
            .arg(shown, trouble.reason);
    }
    switch (trouble.before) {
    case SettingsTrouble::Before::nothing:
        return tr("The settings could not be saved to %1 (%2). No settings were saved.").arg(shown, trouble.reason);
    case SettingsTrouble::Before::device:
        return tr("The settings could not be saved to the device %1 (%2).").arg(shown, trouble.reason);
    case SettingsTrouble::Before::settings:
        break;
    }
    return tr("The settings could not be saved to %1 (%2). The settings saved before were kept.")
        .arg(shown, trouble.reason);
}

// Start-up and Exit go through many settings objects, each meeting the same
// trouble anew: each cause is told once while the program runs, and a worse
// one (the settings saved before lost) is a cause of its own.
void tellOnce(const std::optional<SettingsTrouble> &trouble)
{
    // Before the application exists nothing can be shown; a trouble found
    // then is found again by the settings objects opened after.
    if (!trouble || !QCoreApplication::instance())
        return;
    static QSet<QString> told;
    const QString text = troubleText(*trouble);
    if (told.contains(text))
        return;
    told.insert(text);
    catalogHost().showMessage(nullptr, CatalogHost::Icon::Warning, tr("Error"), text);
}

} // namespace

QString settingsFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .absoluteFilePath(QStringLiteral("Brenmor/Kestrava.conf"));
}

ScopedSettings::ScopedSettings(SettingsScope scope)
    : QSettings(workingCopy().open(settingsFilePath()), QSettings::IniFormat)
{
    setIniCodec("UTF-8");
    const QString group = groupOf(scope);
    if (!group.isEmpty())
        beginGroup(group);
    tellOnce(workingCopy().refusal());
}

ScopedSettings::~ScopedSettings()
{
    SettingsWorkingCopy &copy = workingCopy();
    sync();
    // Qt does not say why it could not write the copy.
    if (status() == QSettings::AccessError && !copy.refusal())
        tellOnce(SettingsTrouble{SettingsTrouble::Kind::copyFailed, settingsFilePath(),
                                 QDir::toNativeSeparators(fileName())});
    tellOnce(copy.save());
    tellOnce(copy.refusal());
}
