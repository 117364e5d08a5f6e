/*
 * Makes one HTTPS GET by hand on a QSslSocket. start() connects, the encrypted signal sends an
 * HTTP/1.0 request, and take() gathers the readyRead data. take() first checks the head against
 * the header cap and status 200, then the body against its cap and any Content-Length. The
 * deadline, socket errors, the server's close and every limit all end in finish(). finish() runs
 * once: it drops the socket's connections, aborts the socket and emits finished.
 */
#include "app/cappedHttpsGet.h"

#include "catalog/catalogFile/programVersion.h"

#include <QNetworkProxyFactory>
#include <QSslSocket>

namespace {

// What the socket may hold unread between two reads.
constexpr qint64 readBufferBytes = 64 * 1024;

// The status line and header lines of an HTTP/1.x answer, without the blank
// line after them. Only the status and the body's length matter here.
bool parseHead(const QByteArray &head, int &status, qint64 &contentLength)
{
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray statusLine = lines.first().trimmed();
    // "HTTP/1.1 200 OK" passes: it has a space at index 8, the code at 9 to 11, and a space at 12.
    // "HTTP/1.1 2000" fails, because index 12 is not a space.
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' '
        || (statusLine.size() > 12 && statusLine[12] != ' '))
        return false;
    bool ok = false;
    status = statusLine.mid(9, 3).toInt(&ok);
    if (!ok)
        return false;
    // Each line keeps the \r before its \n, which trimmed() removes; a line with no name before
    // its colon fails the whole head.
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const int colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        if (line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        // Repeated Content-Length lines must agree; a second, different value fails.
        if (!ok || length < 0 || (contentLength >= 0 && length != contentLength))
            return false;
        contentLength = length;
    }
    return true;
}

} // namespace

CappedHttpsGet::CappedHttpsGet(const QUrl &address, const HttpsLimits &requestLimits, QObject *parent)
    : QObject(parent)
    , url(address)
    , limits(requestLimits)
    , socket(new QSslSocket(this))
{
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [this] { finish(false); });
    connect(socket, &QSslSocket::encrypted, this, &CappedHttpsGet::sendRequest);
    connect(socket, &QSslSocket::readyRead, this, &CappedHttpsGet::take);
    connect(socket, &QSslSocket::disconnected, this, &CappedHttpsGet::serverClosed);
    // Certificate errors are not ignored: they end the handshake with an error too.
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A remote close is left to serverClosed(), which decides whether the body came complete.
        if (error != QAbstractSocket::RemoteHostClosedError)
            finish(false);
    });
    // Bounds what the socket buffers between reads; take() then applies the real caps.
    socket->setReadBufferSize(readBufferBytes);
}

void CappedHttpsGet::start()
{
    deadline.start(limits.deadlineMilliseconds);
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // Queued so that finished() is never emitted from inside start().
        QMetaObject::invokeMethod(this, [this] { finish(false); }, Qt::QueuedConnection);
        return;
    }
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    if (!proxies.isEmpty())
        socket->setProxy(proxies.first());
    socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
}

void CappedHttpsGet::sendRequest()
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // User info is dropped so no credentials reach the Host line; a port given in the URL stays in
    // it.
    const QByteArray host = url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
    socket->write("GET " + target + " HTTP/1.0\r\nHost: " + host + "\r\nUser-Agent: Kestrava/" + programVersion
                  + "\r\nAccept: text/plain\r\n\r\n");
}

void CappedHttpsGet::take()
{
    if (done)
        return;
    received += socket->readAll();
    if (!headRead) {
        const int end = received.indexOf("\r\n\r\n");
        if (end < 0) {
            if (received.size() > limits.maxHeaderBytes)
                finish(false);
            return;
        }
        int status = 0;
        // The head with its blank line, end + 4 bytes, must fit the cap; any status but 200 fails,
        // redirects included.
        if (end + 4 > limits.maxHeaderBytes || !parseHead(received.left(end), status, contentLength) || status != 200) {
            finish(false);
            return;
        }
        received.remove(0, end + 4);
        headRead = true;
    }
    // A declared length over the cap fails at once, before those bytes arrive.
    if (received.size() > limits.maxBodyBytes || contentLength > limits.maxBodyBytes) {
        finish(false);
        return;
    }
    if (contentLength >= 0 && received.size() >= contentLength) {
        // Bytes past the stated length are dropped.
        received.truncate(int(contentLength));
        finish(true);
    }
}

void CappedHttpsGet::serverClosed()
{
    take();
    // Without a stated length the close ends the body; with one it came short.
    finish(headRead && contentLength < 0);
}

void CappedHttpsGet::finish(bool ok)
{
    if (done)
        return;
    done = true;
    deadline.stop();
    // Disconnecting first keeps the signals abort() raises from reaching this object again.
    socket->disconnect(this);
    socket->abort();
    emit finished(ok, ok ? received : QByteArray());
}
