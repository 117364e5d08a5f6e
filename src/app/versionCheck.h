#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

// What a finished reply from the maker's server says, read as untrusted input.
struct VersionAnswer
{
    enum Kind { Failed, Latest, Different } kind = Failed;
    QString latest; // the first line of the answer, trimmed and cut short; plain text
};
VersionAnswer readVersionReply(QNetworkReply &reply);

// The message telling the user what the server answered.
QString differentVersionMessage(const QString &latest);

// Asks the maker's server for the latest version on request and tells the
// user. Nothing runs by itself and nothing is stored.
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    explicit VersionCheck(QWidget *window);

    // The address asked: the "VersionCheckServer" setting (the maker's server
    // by default) and the file's path.
    static QUrl latestVersionUrl();

    void start();

    int timeoutMilliseconds = 20000;

private slots:
    void slot_replyFinished(QNetworkReply *reply);

private:
    QWidget *window;
    QNetworkAccessManager *network = nullptr; // made at the first check, kept for the next
};
