/*
 * Asks a server for a short text file that names the latest program version, then tells the user
 * whether it matches the running version. start sends a size- and time-capped HTTPS GET to
 * latestVersionUrl. The request's finished signal passes the body to readVersionBody, or a default
 * Failed answer when the request did not succeed. showAnswer then chooses the message box from the
 * answer's kind. The server comes from an application setting, and the built-in address is used
 * unless that setting is an https address with a host.
 */
#include "app/versionCheck.h"

#include "app/cappedHttpsGet.h"
#include "catalog/catalogFile/programVersion.h"
#include "catalog/catalogHost.h"
#include "widgets/settingsStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QWidget>

namespace {

// Settings key read by latestVersionUrl; its value replaces the default server only when it parses
// as https with a non-empty host.
const QString serverKey = QStringLiteral("VersionCheckServer");
const QString makersServer = QStringLiteral("https://www.brenmor.com");
const QString latestVersionPath = QStringLiteral("/brenmor/LatestKestravaVersion.txt");
const QString downloadPage = QStringLiteral("https://www.brenmor.com/kestrava/#download");

// A version file is a few bytes; anything much longer is not one. Servers'
// headers take a few hundred bytes, rarely some kilobytes.
constexpr int maxBodyBytes = 4096;
constexpr int maxHeaderBytes = 32 * 1024;
// Limit on the version text, applied after filtering and trimming, so a long first line cannot
// stretch the message box.
constexpr int maxVersionCharacters = 40;

QString tr(const char *text)
{
    return QCoreApplication::translate("VersionCheck", text);
}

// Control characters could ring, move the cursor or recolour a terminal the
// text reaches; bidirectional overrides could make it read as another version.
bool hiddenFromShownText(QChar c)
{
    const ushort code = c.unicode();
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || (code >= 0x202a && code <= 0x202e)
        || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

VersionAnswer readVersionBody(const QByteArray &body)
{
    QString latest;
    // Only the first line of the trimmed body counts. An empty body still splits into one empty
    // line, so first() has an element. Example: "1.2.3\r\nnotes" gives the line "1.2.3\r", and the
    // carriage return is dropped as a control character.
    for (const QChar c : QString::fromUtf8(body.trimmed().split('\n').first()))
        if (!hiddenFromShownText(c))
            latest.append(c);
    latest = latest.trimmed().left(maxVersionCharacters);
    // Any text other than the running version, ignoring case, counts as Different, including an
    // older version or garbage.
    if (latest.compare(QLatin1String(programVersion), Qt::CaseInsensitive) == 0)
        return {VersionAnswer::Latest, latest};
    return {VersionAnswer::Different, latest};
}

QString differentVersionMessage(const QString &latest)
{
    return tr("<html><head/><body><p>You are running Kestrava version %1<br>The latest version is %2<br><br>For "
              "updates, visit <a href=\"%3\">%3</a></p></body></html>")
        .arg(QLatin1String(programVersion), latest.toHtmlEscaped(), downloadPage);
}

VersionCheck::VersionCheck(QWidget *parentWindow)
    : QObject(parentWindow), window(parentWindow)
{
}

QUrl VersionCheck::latestVersionUrl()
{
    // With no setting stored, the built-in server is used.
    const QString server = ScopedSettings(SettingsScope::Application).value(serverKey, makersServer).toString();
    QUrl url(server, QUrl::TolerantMode);
    // The answer is believed only from a server that proved who it is.
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qWarning().noquote() << QStringLiteral("%1 \"%2\" is not an https:// address; asking %3 instead")
                                    .arg(serverKey, server, makersServer);
        url = QUrl(makersServer);
    }
    // Any path the setting carried is replaced, so only the scheme and server part of the setting
    // decide where the request goes.
    url.setPath(latestVersionPath);
    return url;
}

void VersionCheck::start()
{
    // The request is parented to this object, so it is destroyed with the check even if it never
    // finishes.
    auto *request = new CappedHttpsGet(latestVersionUrl(), {timeoutMilliseconds, maxHeaderBytes, maxBodyBytes}, this);
    connect(request, &CappedHttpsGet::finished, this, [this, request](bool ok, const QByteArray &body) {
        // The request is the signal's sender, so it is deleted later rather than inside its own
        // signal.
        request->deleteLater();
        // A default-constructed VersionAnswer has kind Failed, which covers timeouts, size caps
        // and network errors alike.
        showAnswer(ok ? readVersionBody(body) : VersionAnswer());
    });
    request->start();
}

void VersionCheck::showAnswer(const VersionAnswer &answer)
{
    CatalogHost &host = catalogHost();
    switch (answer.kind) {
    case VersionAnswer::Failed:
        host.showMessage(window, CatalogHost::Icon::Warning, tr("Version check failed"),
                         tr("Sorry, unable to check version at this time."));
        return;
    case VersionAnswer::Latest:
        host.showMessage(window, CatalogHost::Icon::Information, tr("Version check"),
                         tr("You are running the latest version of Kestrava."));
        return;
    case VersionAnswer::Different:
        host.showMessage(window, CatalogHost::Icon::Information, tr("Version check"),
                         differentVersionMessage(answer.latest));
        return;
    }
}
