// Files named by the user are read only when they are regular files: a FIFO
// would hold the window waiting for a writer, a device would never end.

#include "platform/regularFile.h"
#include "watchedFifo.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A listening socket's file, as a local server leaves it.
bool makeSocketFile(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path as long as the array or longer is
    // refused instead of being cut short by the copy.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    qstrcpy(address.sun_path, path.constData());
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding creates the socket's file on disk. Closing the descriptor right after leaves that
    // file in place, and the file is all the test needs.
    const bool bound = descriptor >= 0 && bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (descriptor >= 0)
        close(descriptor);
    return bound;
}

} // namespace

class RegularFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // Gives the path of a name inside the temporary folder. The folder and everything made in it
    // go away with the test object.
    QString at(const char *name) const { return folder.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QFile plain(at("plain.dir"));
        // The eight bytes written here are what the regular-file rows later check, both for the
        // size and for the content.
        QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("KSTR-Qt\n") == 8);
        plain.close();
        QVERIFY(QFile::link(at("plain.dir"), at("link to plain")));
        // No file named "pipe" exists yet when this link is made, because a link does not need its
        // target to exist. Each case then creates the FIFO through WatchedFifo.
        QVERIFY(QFile::link(at("pipe"), at("link to pipe")));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(makeSocketFile(QFile::encodeName(at("socket"))));
    }

    void onlyRegularFilesOpen_data()
    {
        QTest::addColumn<QString>("name"); // in the folder, or an absolute path
        QTest::addColumn<QString>("refusal"); // by stat alone; empty: none
        QTest::addColumn<QString>("failure"); // of the opening; empty: it opens

        const QString notRegular = QStringLiteral(", not a regular file");
        QTest::newRow("regular file") << "plain.dir" << "" << "";
        QTest::newRow("link to a regular file") << "link to plain" << "" << "";
        QTest::newRow("FIFO") << "pipe" << QLatin1String("it is a named pipe (FIFO)") + notRegular << "";
        QTest::newRow("link to a FIFO") << "link to pipe" << QLatin1String("it is a named pipe (FIFO)") + notRegular << "";
        QTest::newRow("character device") << "/dev/zero" << QLatin1String("it is a device") + notRegular << "";
        QTest::newRow("socket") << "socket" << QLatin1String("it is a socket") + notRegular << "";
        QTest::newRow("folder") << "folder" << QLatin1String("it is a folder") + notRegular << "";
        // The stat check has nothing to refuse for a missing file, so the only message comes from
        // the failed opening.
        QTest::newRow("missing") << "gone.dir" << "" << "No such file or directory";
    }

    void onlyRegularFilesOpen()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QFETCH(QString, failure);
        // The FIFO behind "pipe" exists only for one case. The check at the end confirms that
        // neither call opened it for reading, which would have blocked.
        const WatchedFifo fifo(at("pipe"));
        QVERIFY(fifo.made());
        // Absolute names such as /dev/zero are used as they are. Every other name is taken
        // relative to the temporary folder.
        const QString path = name.startsWith(QLatin1Char('/')) ? name : folder.filePath(name);

        QCOMPARE(notRegularFileReason(path), refusal);
        QFile file;
        QString reason;
        const bool opened = openRegularFile(file, path, reason);
        // A stat refusal wins over an opening failure. For the "missing" row the refusal is empty,
        // so the expected text is "No such file or directory" and nothing opens.
        const QString expected = refusal.isEmpty() ? failure : refusal;
        QCOMPARE(reason, expected);
        QCOMPARE(opened, expected.isEmpty());
        QCOMPARE(file.isOpen(), opened);
        QVERIFY(!fifo.readerCame());
        if (!opened)
            return;
        // Only the two regular-file rows get this far, and both end at plain.dir. This shows that
        // the link is followed to a random-access file.
        QVERIFY(!file.isSequential());
        QCOMPARE(file.size(), qint64(8));
        QCOMPARE(file.readAll(), QByteArray("KSTR-Qt\n"));
    }
};

QTEST_GUILESS_MAIN(RegularFileTest)
#include "tst_regularFile.moc"
