#include "widgets/settingsStore.h"

#include "catalog/catalogHost.h"
#include "platform/fileReplacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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

bool sameBytes(const QString &one, const QString &other)
{
    QFile a(one);
    QFile b(other);
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.size() == b.size()
        && a.readAll() == b.readAll();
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
    const QString previous = QStringLiteral("%1.%2.previous").arg(path).arg(QCoreApplication::applicationPid());
    QFile::remove(previous);
    const bool existed = QFile::exists(path);
    const bool kept = existed && linkOrCopyFile(path, previous);
    sync();
    // Every key of this file, as Qt meant to write it: the whole file, not
    // this scope's group, and without the fallbacks of other scopes' files.
    while (!group().isEmpty())
        endGroup();
    setFallbacksEnabled(false);
    const bool unchanged = kept && (sameFile(path, previous) || sameBytes(path, previous));
    // Qt says so itself only when it could not start writing (no lock file, no file).
    const bool written = status() != QSettings::AccessError
        && (unchanged || !QFile::exists(path) || holdsEveryKey(path, allKeys().size()));
    if (written) {
        QFile::remove(previous);
        return;
    }
    if (kept && !unchanged)
        replaceFile(previous, path);
    else if (kept)
        QFile::remove(previous);
    else if (!existed)
        QFile::remove(path);
    catalogHost().showMessage(
        nullptr, CatalogHost::Icon::Warning, QCoreApplication::translate("ScopedSettings", "Error"),
        QCoreApplication::translate("ScopedSettings",
                                    "The settings could not be written whole to %1: the disk may be full. "
                                    "The settings saved before were kept.")
            .arg(QDir::toNativeSeparators(path)));
}
