#include "widgets/settingsStore.h"

#include "catalog/catalogHost.h"
#include "platform/keptFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <optional>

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

// Qt writes one key a line, under section headers and blank lines between
// sections, and ends every line: a file cut short misses the end of a line,
// or whole lines and so keys.
bool holdsEveryKey(const QString &path, int keyCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        return false;
    int keyLines = 0;
    for (const QByteArray &line : bytes.split('\n'))
        keyLines += !line.isEmpty() && !line.startsWith('[');
    return keyLines == keyCount;
}

// What the user was last told of a failed write, since the last write that
// succeeded; it lives as long as the program.
std::optional<KeptFile::Outcome> toldFailure;

QString failureText(KeptFile::Outcome outcome, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (outcome) {
    case KeptFile::Outcome::kept:
        break;
    case KeptFile::Outcome::noneBefore:
        return QCoreApplication::translate("ScopedSettings",
                                           "The settings could not be written to %1: the disk may be full. "
                                           "No settings were saved.")
            .arg(shown);
    case KeptFile::Outcome::lost:
        return QCoreApplication::translate("ScopedSettings",
                                           "The settings could not be written whole to %1: the disk may be full. "
                                           "The settings saved before could not be put back: the file may now be "
                                           "empty or cut short.")
            .arg(shown);
    }
    return QCoreApplication::translate("ScopedSettings",
                                       "The settings could not be written whole to %1: the disk may be full. "
                                       "The settings saved before were kept.")
        .arg(shown);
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

ScopedSettings::~ScopedSettings()
{
    const QString path = fileName();
    // Named for this process: another copy of the program may be saving too.
    KeptFile before(path, QStringLiteral("%1.%2.previous").arg(path).arg(QCoreApplication::applicationPid()));
    sync();
    // Every key of this file, as Qt meant to write it: the whole file, not
    // this scope's group, and without the fallbacks of other scopes' files.
    while (!group().isEmpty())
        endGroup();
    setFallbacksEnabled(false);
    const bool unchanged = before.unchanged();
    // Qt says so itself only when it could not start writing (no lock file, no file).
    if (status() != QSettings::AccessError
        && (unchanged || !QFile::exists(path) || holdsEveryKey(path, allKeys().size()))) {
        if (!unchanged)
            toldFailure.reset();
        return;
    }
    const KeptFile::Outcome outcome = before.putBack();
    // Start-up and Exit write through several settings objects, each failing
    // anew on a full disk: it is told once, until a write succeeds again or
    // the settings saved before are lost.
    const bool worse = outcome == KeptFile::Outcome::lost && toldFailure != outcome;
    if (toldFailure && !worse)
        return;
    toldFailure = outcome;
    catalogHost().showMessage(nullptr, CatalogHost::Icon::Warning,
                              QCoreApplication::translate("ScopedSettings", "Error"), failureText(outcome, path));
}
