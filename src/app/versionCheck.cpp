#include "app/versionCheck.h"

#include "catalog/catalogHost.h"
#include "catalog/programVersion.h"
#include "widgets/settingsStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QWidget>

namespace {

const QString serverKey = QStringLiteral("VersionCheckServer");
const QString makersServer = QStringLiteral("https://www.brenmor.com");
const QString latestVersionPath = QStringLiteral("/brenmor/LatestKestravaVersion.txt");
const QString downloadPage = QStringLiteral("https://www.brenmor.com/kestrava/#download");

// A version file is a few bytes; anything much longer is not one.
constexpr qint64 maxBodyBytes = 4096;
constexpr int maxVersionCharacters = 40;

QString tr(const char *text)
{
    return QCoreApplication::translate("VersionCheck", text);
}

} // namespace

VersionAnswer readVersionReply(QNetworkReply &reply)
{
    if (reply.error() != QNetworkReply::NoError
        || reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return {};
    const QByteArray body = reply.read(maxBodyBytes + 1);
    if (body.size() > maxBodyBytes || reply.bytesAvailable() > 0)
        return {};
    const QString latest = QString::fromUtf8(body.trimmed().split('\n').first().trimmed()).left(maxVersionCharacters);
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
    const QString server = ScopedSettings(SettingsScope::Application).value(serverKey, makersServer).toString();
    QUrl url(server, QUrl::TolerantMode);
    // The answer is believed only from a server that proved who it is.
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qWarning().noquote() << QStringLiteral("%1 \"%2\" is not an https:// address; asking %3 instead")
                                    .arg(serverKey, server, makersServer);
        url = QUrl(makersServer);
    }
    url.setPath(latestVersionPath);
    return url;
}

void VersionCheck::start()
{
    if (!network) {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        network = new QNetworkAccessManager(this);
        connect(network, &QNetworkAccessManager::finished, this, &VersionCheck::slot_replyFinished);
    }
    QNetworkRequest request(latestVersionUrl());
    request.setTransferTimeout(timeoutMilliseconds);
    QNetworkReply *reply = network->get(request);
    // The whole answer is kept: a server that sends more than a version file is cut off.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maxBodyBytes || total > maxBodyBytes)
            reply->abort();
    });
}

void VersionCheck::slot_replyFinished(QNetworkReply *reply)
{
    const VersionAnswer answer = readVersionReply(*reply);
    reply->deleteLater();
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
