#include "peerLocale.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <locale.h>

namespace {

const char englishLocale[] = "en_US.UTF-8";

// Whether the C library loads the locale from this folder (or from the
// system's when empty). It falls back to C silently, so a tool started with
// a locale it cannot load would sort by bytes and look faster than it is.
bool loadable(const QString &folder)
{
    const QByteArray saved = qgetenv("LOCPATH");
    const bool hadPath = qEnvironmentVariableIsSet("LOCPATH");
    if (folder.isEmpty())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", QFile::encodeName(folder));
    const locale_t handle = newlocale(LC_ALL_MASK, englishLocale, locale_t(nullptr));
    if (hadPath)
        qputenv("LOCPATH", saved);
    else
        qunsetenv("LOCPATH");
    if (handle == locale_t(nullptr))
        return false;
    freelocale(handle);
    return true;
}

} // namespace

QStringList englishLocaleEnvironment(QString *why)
{
    const QString all = QStringLiteral("LC_ALL=") + QLatin1String(englishLocale);
    if (loadable(QString()))
        return {all};
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/kestrava-bench/locales");
    const QStringList built{QStringLiteral("LOCPATH=") + folder, all};
    if (loadable(folder))
        return built;
    const QString sources = QStringLiteral("/usr/share/i18n/locales/en_US");
    if (!QFile::exists(sources)) {
        *why = QStringLiteral("%1 is missing: install the locales package (apt-get install locales)").arg(sources);
        return {};
    }
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + QLatin1String(englishLocale);
    // Checked by its files: the C library remembers that the folder had no
    // such locale a moment ago.
    const int status = QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("en_US"),
                                                                       QStringLiteral("-f"), QStringLiteral("UTF-8"), target});
    if (status == 0 && QFile::exists(target + QStringLiteral("/LC_COLLATE")))
        return built;
    *why = QStringLiteral("localedef could not build %1").arg(target);
    return {};
}
