/*
 * Opens every ScopedSettings on one process-wide SettingsWorkingCopy rather than on the settings
 * file itself. The constructor gets the copy's path from the working copy, which first catches it
 * up with the file, and then enters the scope's group. The destructor syncs Qt's changes into the
 * copy and has the working copy save them to the file. Trouble reported by the working copy or met
 * by sync becomes a translated warning, shown at most once per distinct text while the program
 * runs.
 */
#include "widgets/settingsStore.h"

#include "catalog/catalogHost.h"
#include "widgets/settingsWorkingCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QStandardPaths>

namespace {

// Application maps to an empty group, which the constructor skips, so its keys sit at the file's
// top. The final return covers values outside the enumerators.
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
    // A function-local static, made on first use: every ScopedSettings shares this one copy and
    // its state (base, stamps, refusal) for the program's life.
    static SettingsWorkingCopy copy;
    return copy;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("ScopedSettings", text);
}

// Most kinds have a template of their own. notSaved, or a value outside the kinds, falls through
// to a choice by what the file held before, with "saved before were kept" as the last resort.
const char *troubleTemplate(const SettingsTrouble &trouble)
{
    using Kind = SettingsTrouble::Kind;
    switch (trouble.kind) {
    case Kind::unusable:
        // The texts are only marked for translation here; troubleText translates them where they
        // are used.
        return QT_TRANSLATE_NOOP("ScopedSettings", "%1 cannot hold the settings: %2. The settings start with their "
                                                   "defaults and will not be saved there.");
    case Kind::unreadable:
        return QT_TRANSLATE_NOOP("ScopedSettings", "The settings could not be read from %1 (%2). They start with "
                                                   "their defaults and will not be saved there, so that the file "
                                                   "stays as it is.");
    case Kind::noCopy:
        return QT_TRANSLATE_NOOP("ScopedSettings", "The settings could not be read from %1: no working copy of them "
                                                   "could be made (%2). They start with their defaults and will not "
                                                   "be saved.");
    case Kind::copyFailed:
        return QT_TRANSLATE_NOOP("ScopedSettings", "The settings could not be kept level with %1: their working copy "
                                                   "could not be written (%2). The settings file was left as it was.");
    case Kind::notSaved:
        break;
    case Kind::cut:
        return QT_TRANSLATE_NOOP("ScopedSettings", "The settings could not be written whole to %1 (%2). It was "
                                                   "written in place, and what it held may now be cut short.");
    }
    switch (trouble.before) {
    case SettingsTrouble::Before::nothing:
        return QT_TRANSLATE_NOOP("ScopedSettings", "The settings could not be saved to %1 (%2). No settings were "
                                                   "saved.");
    case SettingsTrouble::Before::device:
        return QT_TRANSLATE_NOOP("ScopedSettings", "The settings could not be saved to the device %1 (%2).");
    case SettingsTrouble::Before::settings:
        break;
    }
    return QT_TRANSLATE_NOOP("ScopedSettings", "The settings could not be saved to %1 (%2). The settings saved "
                                               "before were kept.");
}

QString troubleText(const SettingsTrouble &trouble)
{
    // %1 receives the path with native separators and %2 receives the reason.
    return tr(troubleTemplate(trouble)).arg(QDir::toNativeSeparators(trouble.path), trouble.reason);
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
    // The set holds finished texts, so the same kind with another path or reason counts as a new
    // cause and is shown again.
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
    // Built from the standard per-user config folder, e.g. ~/.config on Linux.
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
    // Shows a refusal that open met or still holds, such as an unreadable settings file.
    tellOnce(workingCopy().refusal());
}

ScopedSettings::~ScopedSettings()
{
    SettingsWorkingCopy &copy = workingCopy();
    // sync must put Qt's changes into the working copy before save reads that copy.
    sync();
    // Qt does not say why it could not write the copy.
    if (status() == QSettings::AccessError && !copy.refusal())
        tellOnce(SettingsTrouble{SettingsTrouble::Kind::copyFailed, settingsFilePath(),
                                 QDir::toNativeSeparators(fileName())});
    // save writes the file only when the copy holds changes and nothing refuses, merging with the
    // file's current contents first.
    tellOnce(copy.save());
    // The catch-up inside save can set a new refusal, which is told here after save's own trouble.
    tellOnce(copy.refusal());
}
