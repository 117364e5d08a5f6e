#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QByteArray;
class QWidget;

// What the maker's server says, read as untrusted input.
struct VersionAnswer
{
    enum Kind { Failed, Latest, Different } kind = Failed;
    QString latest; // the first line of the answer, cleaned, trimmed and cut short; plain text
};
// The answer a complete reply with this body gives.
VersionAnswer readVersionBody(const QByteArray &body);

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

    // For the whole request, however slowly the server answers.
    int timeoutMilliseconds = 20000;

private:
    void showAnswer(const VersionAnswer &answer);

    QWidget *window;
};
