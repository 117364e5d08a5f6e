#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QSslSocket;

// How far one request may go before it counts as failed.
struct HttpsLimits
{
    int deadlineMilliseconds; // for the whole request, from connecting to the last byte
    int maxHeaderBytes;
    int maxBodyBytes;
};

// Fetches one small file over HTTPS from a server that may be hostile. Qt's
// network access manager reads response headers without any limit, so the
// request is made on a TLS socket of its own, as HTTP/1.0: the answer comes
// unchunked and the server closes the connection after it.
class CappedHttpsGet : public QObject
{
    Q_OBJECT

public:
    CappedHttpsGet(const QUrl &url, const HttpsLimits &limits, QObject *parent);

    // Connects; finished() follows, also for an address that cannot be asked.
    void start();

signals:
    // Emitted once: ok for a complete answer with status 200, whose body is given.
    void finished(bool ok, const QByteArray &body);

private:
    void sendRequest();
    void take();
    void serverClosed();
    void finish(bool ok);

    const QUrl url;
    const HttpsLimits limits;
    QSslSocket *socket;
    QTimer deadline;
    QByteArray received; // the head until it is complete, then the body
    bool headRead = false;
    qint64 contentLength = -1; // none given: the body ends when the server closes
    bool done = false;
};
