// The version check against an HTTPS server on this machine, with a
// certificate authority made for the test: every answer the server may give,
// and the ones it must not be trusted with.

#include "app/cappedHttpsGet.h"
#include "app/versionCheck.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "widgets/settingsStore.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// Answers each request with `response` once the request has been read; an
// empty response never answers. With `endless`, the answer goes on: that
// text again and again, every `interval` milliseconds or, at 0, whenever the
// last has gone out, until the client hangs up (or `maxFed` bytes, so the
// test ends even when the client never does).
class TlsServer : public QTcpServer
{
public:
    // Set by useCertificate before each test; every new connection reads them, so a change applies
    // only to connections made after it.
    QSslCertificate certificate;
    QSslKey key;
    // When empty, the readyRead handler returns before answering, so the client gets nothing and
    // only its own deadline ends the check.
    QByteArray response;
    // When not empty, the socket stays open after the response and keepFeeding keeps writing this
    // text.
    QByteArray endless;
    // Milliseconds between writes of endless; at 0 the next write waits for the encrypted buffer
    // to drain.
    int interval = 0;
    // Counts requests that were read up to the blank line and answered; requests that are never
    // answered are not counted.
    int requests = 0;
    // Bytes of endless written across all connections since init, checked against maxFed here and
    // against 16 MiB in hostileServersAreCutOff.
    qint64 fed = 0;
    // Set when any connection's socket disconnects; init clears it.
    bool clientLeft = false;
    // 256 * 1024 * 1024 = 268,435,456 bytes, a ceiling on feeding that does not depend on the
    // client hanging up.
    static constexpr qint64 maxFed = 256 * 1024 * 1024;

protected:
    // Each connection gets its own QSslSocket, parented to the server, with the current
    // certificate and key; the request buffer is shared so that it keeps growing across readyRead
    // calls and lives as long as the lambda that holds it.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            // A request can arrive in pieces, so nothing is answered before the blank line that
            // ends its headers has been seen.
            if (!request->contains("\r\n\r\n") || response.isEmpty())
                return;
            ++requests;
            socket->write(response);
            // Without endless, disconnectFromHost closes only after the queued response has been
            // written, which matches the Connection: close header.
            if (endless.isEmpty())
                socket->disconnectFromHost();
            else
                keepFeeding(socket);
        });
        connect(socket, &QSslSocket::disconnected, this, [this] { clientLeft = true; });
        // The socket deletes itself once disconnected, taking any feed timer, its child, with it.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // The handshake starts only after the descriptor, certificate and key are all set, since
        // it needs them.
        socket->startServerEncryption();
    }

private:
    // More only once the last went out: the server's own buffers stay small.
    void keepFeeding(QSslSocket *socket)
    {
        // Skips a tick while either plain or encrypted bytes are still queued, so at most one copy
        // of endless waits in the buffers, and stops for good at maxFed.
        const auto feed = [this, socket] {
            if (fed >= maxFed || socket->bytesToWrite() > 0 || socket->encryptedBytesToWrite() > 0)
                return;
            socket->write(endless);
            fed += endless.size();
        };
        // A timer owned by the socket gives one copy per interval at most: for "body trickling"
        // that is one byte every 50 ms.
        if (interval > 0) {
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, feed);
            timer->start(interval);
        } else {
            // Refills each time encrypted bytes go out; the direct call starts the cycle in case
            // no write signal is still due.
            connect(socket, &QSslSocket::encryptedBytesWritten, socket, feed);
            feed();
        }
    }
};

// With the defaults, httpResponse("200 OK", "9.4") gives "HTTP/1.1 200 OK\r\nContent-Length:
// 3\r\nConnection: close\r\n\r\n9.4"; without the length, only the closing connection marks the
// body's end.
QByteArray httpResponse(const QByteArray &status, const QByteArray &body, bool withLength = true)
{
    return "HTTP/1.1 " + status + "\r\n" + (withLength ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n" : "")
        + "Connection: close\r\n\r\n" + body;
}

// Waits with no limit (-1) and counts as success only a normal exit with code 0; if openssl cannot
// start, waitForFinished returns false.
bool runOpenssl(const QString &folder, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(-1) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

// The rows expect a body of 9.3 to give this text, so 9.3 counts as the running version here.
const QString latestText = QStringLiteral("You are running the latest version of Kestrava.");

// How long a test waits for a check's boxes: longer than its deadline, by
// which it always ends.
int patience(const VersionCheck &check)
{
    // For the 500 ms deadline this gives 10,500 ms.
    return check.timeoutMilliseconds + 10000;
}

} // namespace

class tst_VersionCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // If Qt has no TLS or openssl is missing, the whole test case is skipped; otherwise every
        // key and certificate is made in the temporary folder.
        QVERIFY(settingsArePrivate());
        if (!QSslSocket::supportsSsl())
            QSKIP("Qt has no TLS back end here");
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("openssl is needed to make the test's certificates");
        const QString f = folder.path();
        // A prime256v1 EC key, written unencrypted (-nodes) so that QSslKey can read it without a
        // passphrase.
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        const QString hostName = QStringLiteral("subjectAltName=IP:127.0.0.1");
        // A certificate authority, a server certificate it signs, and one nobody signs.
        QVERIFY(runOpenssl(f, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                                  + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                                QStringLiteral("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                                                QStringLiteral("-subj"), QStringLiteral("/CN=Test authority")}));
        // Only a signing request here; the authority signs it in the next step.
        QVERIFY(runOpenssl(f, QStringList{QStringLiteral("req")} + ec
                                  + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                                QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                                QStringLiteral("/CN=127.0.0.1")}));
        // The subjectAltName line goes into a file that is passed to the signing step with
        // -extfile.
        QFile extensions(folder.filePath(QStringLiteral("san.cnf")));
        QVERIFY(extensions.open(QIODevice::WriteOnly));
        extensions.write(hostName.toLatin1() + '\n');
        extensions.close();
        // -CAcreateserial lets openssl create the authority's serial file in the folder.
        QVERIFY(runOpenssl(f, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                               QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                               QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"),
                               QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                               QStringLiteral("san.cnf")}));
        // Self-signed, with the same name and subjectAltName as the real server certificate, so
        // the only difference is that no trusted authority signed it.
        QVERIFY(runOpenssl(f, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                                  + QStringList{QStringLiteral("-keyout"), QStringLiteral("stranger.key"), QStringLiteral("-out"),
                                                QStringLiteral("stranger.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                                                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                                QStringLiteral("-addext"), hostName}));
        // The test authority is added to the process-wide default configuration before any check
        // runs, so the client sockets made later trust certificates it signed.
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificates(QSslCertificate::fromPath(folder.filePath(QStringLiteral("ca.crt"))));
        QSslConfiguration::setDefaultConfiguration(trusted);
        // Listens on loopback at a port the system picks, then points the VersionCheckServer
        // setting at it so every check asks this server.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        ScopedSettings(SettingsScope::Application)
            .setValue(QStringLiteral("VersionCheckServer"), QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()));
    }

    void init()
    {
        // Resets everything the tests change except response, which each test sets itself.
        useCertificate(QStringLiteral("server"));
        server.requests = 0;
        server.endless.clear();
        server.interval = 0;
        server.fed = 0;
        server.clientLeft = false;
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString failed = QStringLiteral("Version check failed");
        const QString unable = QStringLiteral("Sorry, unable to check version at this time.");
        const QString check = QStringLiteral("Version check");
        // The trailing CR LF is dropped before the body is compared with the running version.
        QTest::newRow("same, with CR LF") << httpResponse("200 OK", "9.3\r\n") << check << latestText;
        QTest::newRow("newer") << httpResponse("200 OK", "9.4") << check << differentVersionMessage(QStringLiteral("9.4"));
        // An empty body is still a successful answer and gives a different-version message with an
        // empty version.
        QTest::newRow("empty body") << httpResponse("200 OK", "") << check << differentVersionMessage(QString());
        // Shown as text, never as markup, and only its first line.
        QTest::newRow("markup") << httpResponse("200 OK", "<a href='x'>9.4</a><img src=y>\r\nsecond line") << check
                                << differentVersionMessage(QStringLiteral("<a href='x'>9.4</a><img src=y>"));
        // A 300-character line is cut to its first 40 characters.
        QTest::newRow("long line") << httpResponse("200 OK", QByteArray(300, 'x')) << check
                                   << differentVersionMessage(QString(40, QLatin1Char('x')));
        // 1 << 20 is 1,048,576 bytes; the body is refused whether or not its length is stated.
        QTest::newRow("huge body") << httpResponse("200 OK", QByteArray(1 << 20, 'x')) << failed << unable;
        QTest::newRow("huge body of no stated length")
            << httpResponse("200 OK", QByteArray(1 << 20, 'x'), false) << failed << unable;
        // A 404 fails even with a body that would otherwise match, and the 301 is not followed to
        // its Location.
        QTest::newRow("not found") << httpResponse("404 Not Found", "9.3") << failed << unable;
        QTest::newRow("moved") << QByteArray("HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n")
                               << failed << unable;
        QTest::newRow("not HTTP") << QByteArray("garbage\r\n\r\n") << failed << unable;
        // The server never answers, so only the check's deadline ends it; answers() shortens that
        // deadline to 500 ms for this row.
        QTest::newRow("no answer in time") << QByteArray() << failed << unable;
        // Nothing that rings, moves the cursor or turns the text around reaches the message.
        QTest::newRow("controls and overrides")
            << httpResponse("200 OK", "\xe2\x80\xae" "9.4\x07\x1b[0m\xe2\x81\xa6" "beta\xe2\x81\xa9\xc2\x9b\x7f\xe2\x80\xaa\r\n")
            << check << differentVersionMessage(QStringLiteral("9.4[0mbeta"));
        // The version still counts as the same once the control characters around it are removed.
        QTest::newRow("the same behind controls") << httpResponse("200 OK", "\x07\xe2\x80\xad" "9.3\x1b") << check
                                                  << latestText;
    }
    void answers()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, title);
        QFETCH(QString, text);
        server.response = response;
        // ScriptedHost collects the messages instead of showing boxes, so exactly one entry is
        // expected for each check.
        ScriptedHost host;
        QWidget window;
        VersionCheck check(&window);
        // Only the row that waits for the deadline has a short one.
        if (response.isEmpty())
            check.timeoutMilliseconds = 500;
        check.start();
        QTRY_COMPARE_WITH_TIMEOUT(host.messages.size(), 1, patience(check));
        QCOMPARE(host.messages.first().title, title);
        QCOMPARE(host.messages.first().text, text);
        QVERIFY(!text.contains(QLatin1String("<img")));
        // A successful check uses the Information icon; every failure row expects Warning.
        QCOMPARE(host.messages.first().icon,
                 title == QLatin1String("Version check") ? CatalogHost::Icon::Information : CatalogHost::Icon::Warning);
    }

    void hostileServersAreCutOff_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QByteArray>("endless");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("deadline");
        // Each row sends this status line and then keeps feeding endless without ever finishing
        // the response.
        const QByteArray head("HTTP/1.1 200 OK\r\n");
        // Cut off by the cap on header bytes long before the deadline.
        QTest::newRow("headers without end") << head << "X-Filler: " + QByteArray(1000, 'y') + "\r\n" << 0 << 60000;
        // However steadily bytes come, the whole request has one deadline.
        QTest::newRow("headers trickling") << head << QByteArray("X-Slow: y\r\n") << 50 << 500;
        // 4000 body bytes at one byte every 50 ms would take 200 seconds, so only the 500 ms
        // deadline can end this row.
        QTest::newRow("body trickling") << head + "Content-Length: 4000\r\n\r\n" << QByteArray("9") << 50 << 500;
    }
    void hostileServersAreCutOff()
    {
        QFETCH(QByteArray, response);
        QFETCH(QByteArray, endless);
        QFETCH(int, interval);
        QFETCH(int, deadline);
        server.response = response;
        server.endless = endless;
        server.interval = interval;
        ScriptedHost host;
        QWidget window;
        VersionCheck check(&window);
        check.timeoutMilliseconds = deadline;
        check.start();
        QTRY_COMPARE_WITH_TIMEOUT(host.messages.size(), 1, patience(check));
        QCOMPARE(host.messages.first().title, QStringLiteral("Version check failed"));
        // After the failure box, the client must also close the connection within 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(server.clientLeft, 10000);
        // The client read no more than its caps: what the server got out is what fits in the sockets' buffers.
        QVERIFY2(server.fed < 16 * 1024 * 1024, qPrintable(QString::number(server.fed)));
    }

    void certificateNobodySignedFails()
    {
        // Loaded after init has set the signed certificate, so this test alone uses the stranger.
        useCertificate(QStringLiteral("stranger"));
        server.response = httpResponse("200 OK", "9.3");
        ScriptedHost host;
        QWidget window;
        VersionCheck check(&window);
        check.start();
        QTRY_COMPARE_WITH_TIMEOUT(host.messages.size(), 1, patience(check));
        QCOMPARE(host.messages.first().title, QStringLiteral("Version check failed"));
        // Verification fails during the handshake, before any request bytes arrive, so the server
        // counts nothing.
        QCOMPARE(server.requests, 0);
    }

    void twoChecksShowTwoBoxes()
    {
        server.response = httpResponse("200 OK", "9.3");
        ScriptedHost host;
        QWidget window;
        VersionCheck check(&window);
        // Two starts on one VersionCheck run two separate requests, and each ends in its own box.
        check.start();
        check.start();
        QTRY_COMPARE_WITH_TIMEOUT(host.messages.size(), 2, patience(check));
        QCOMPARE(host.messages[0].text, latestText);
        QCOMPARE(host.messages[1].text, latestText);
        // Each request goes once it has answered.
        QTRY_VERIFY(check.findChildren<CappedHttpsGet *>().isEmpty());
    }

    // Only an https:// server is asked; anything else gives the maker's, with a log line.
    void serverSetting_data()
    {
        QTest::addColumn<QVariant>("setting"); // invalid: no key
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("logged");
        const QString file = QStringLiteral("/brenmor/LatestKestravaVersion.txt");
        const QString makers = QStringLiteral("https://www.brenmor.com") + file;
        // With no key, the default address is used without a log line.
        QTest::newRow("none") << QVariant() << makers << false;
        QTest::newRow("https") << QVariant(QStringLiteral("https://mirror.example:8443"))
                               << QStringLiteral("https://mirror.example:8443") + file << false;
        // The scheme is matched without regard to case and comes out lower-case.
        QTest::newRow("capital scheme") << QVariant(QStringLiteral("HTTPS://mirror.example"))
                                        << QStringLiteral("https://mirror.example") + file << false;
        QTest::newRow("http") << QVariant(QStringLiteral("http://mirror.example")) << makers << true;
        QTest::newRow("ftp") << QVariant(QStringLiteral("ftp://mirror.example")) << makers << true;
        QTest::newRow("no scheme") << QVariant(QStringLiteral("mirror.example")) << makers << true;
        // This has the https scheme but no host, so it is refused.
        QTest::newRow("no host") << QVariant(QStringLiteral("https:mirror")) << makers << true;
        // An empty string stored under the key differs from no key: it is refused and logged.
        QTest::newRow("empty") << QVariant(QString()) << makers << true;
    }
    void serverSetting()
    {
        QFETCH(QVariant, setting);
        QFETCH(QString, asked);
        QFETCH(bool, logged);
        ScopedSettings settings(SettingsScope::Application);
        // The current value, the local test server's address, is restored right after
        // latestVersionUrl and before QCOMPARE, because a failing QCOMPARE returns at once and the
        // other tests depend on that setting.
        const QVariant kept = settings.value(QStringLiteral("VersionCheckServer"));
        if (setting.isValid())
            settings.setValue(QStringLiteral("VersionCheckServer"), setting);
        else
            settings.remove(QStringLiteral("VersionCheckServer"));
        const QRegularExpression warning(QStringLiteral("^VersionCheckServer .* is not an https:// address"));
        // ignoreMessage has to be registered before the call that logs; QtTest fails the row if
        // the expected warning never comes.
        if (logged)
            QTest::ignoreMessage(QtWarningMsg, warning);
        const QUrl url = VersionCheck::latestVersionUrl();
        settings.setValue(QStringLiteral("VersionCheckServer"), kept);
        QCOMPARE(url.toString(), asked);
    }

private:
    void useCertificate(const QString &name)
    {
        // Reads the PEM files name.crt and name.key made in initTestCase; the key is read as EC
        // because all of them were made with ec.
        QFile certificate(folder.filePath(name + QStringLiteral(".crt")));
        QFile key(folder.filePath(name + QStringLiteral(".key")));
        QVERIFY(certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
        server.certificate = QSslCertificate(&certificate);
        server.key = QSslKey(&key, QSsl::Ec);
        QVERIFY(!server.certificate.isNull() && !server.key.isNull());
    }

    // Holds every certificate, key and openssl file; the folder is removed when the test object is
    // destroyed.
    QTemporaryDir folder;
    TlsServer server;
};

QTEST_MAIN(tst_VersionCheck)
#include "tst_versionCheck.moc"
