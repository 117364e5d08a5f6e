// Saves through the checked writer: a pipe or a device named as the target is
// written itself and stays what it was; a file in a folder where nothing can
// be made is written in place, checked to the last byte.

#include "fileBytes.h"
#include "fileSizeLimit.h"
#include "ordinaryUser.h"
#include "platform/checkedFileWrite.h"
#include "platform/specialFileOutput.h"
#include "specialFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/socket.h>
#include <sys/un.h>

namespace {

using Mode = CheckedFileWrite::Mode;

// Where the file is: in an open folder (none), or where it may only be overwritten.
using Folder = std::optional<OverwriteOnly>;

// More than a pipe holds, so that the writer waits for its reader.
QByteArray largeText()
{
    QByteArray text;
    for (int i = 0; text.size() < 1 << 20; ++i)
        text += QByteArray::number(i) + "\r\n";
    return text;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool write(CheckedFileWrite &file, const QByteArray &bytes)
{
    return file.open() && file.write(bytes) && file.finish();
}

} // namespace

Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Folder)

class CheckedFileWriteTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString at(const char *name) const { return folder.filePath(QLatin1String(name)); }

private slots:
    void init()
    {
        for (const QString &name : entries(folder.path()))
            QVERIFY(QFile::remove(folder.filePath(name)) || QDir(folder.filePath(name)).removeRecursively());
    }

    void fifoWithReaderGetsEveryByte_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("replacing, a few bytes") << Mode::replace << QByteArray("saved\r\n");
        QTest::newRow("replacing, more than a pipe holds") << Mode::replace << largeText();
        QTest::newRow("appending") << Mode::append << QByteArray("appended\r\n");
    }
    void fifoWithReaderGetsEveryByte()
    {
        QFETCH(Mode, mode);
        QFETCH(QByteArray, bytes);
        const QString pipe = at("pipe");
        QVERIFY(makeFifo(pipe));
        FifoReader reader(pipe);
        QVERIFY(reader.isOpen());
        CheckedFileWrite file(pipe, mode);
        QVERIFY2(file.open(), qPrintable(file.errorString()));
        reader.startReading();
        QVERIFY(file.write(bytes));
        QVERIFY(file.finish());
        QCOMPARE(reader.bytes(), bytes);
        QVERIFY(isNode(pipe, S_IFIFO));
        QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("pipe")});
    }

    void fifoWithoutReaderIsRefused_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("replacing") << Mode::replace;
        QTest::newRow("appending") << Mode::append;
    }
    // Refused at once rather than waiting for a reader that may never come.
    void fifoWithoutReaderIsRefused()
    {
        QFETCH(Mode, mode);
        const QString pipe = at("pipe");
        QVERIFY(makeFifo(pipe));
        CheckedFileWrite file(pipe, mode);
        QVERIFY(!write(file, "lost"));
        QCOMPARE(file.errorString(), QStringLiteral("nobody reads the named pipe (FIFO)"));
        QVERIFY(!file.targetMayBeCut());
        QVERIFY(isNode(pipe, S_IFIFO));
        QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("pipe")});
    }

    // The reader goes away between two writes: a failure that says the
    // target got part of the bytes, and the program lives on (no SIGPIPE).
    void readerThatLeavesIsAFailure()
    {
        const QString pipe = at("pipe");
        QVERIFY(makeFifo(pipe));
        FifoReader reader(pipe);
        CheckedFileWrite file(pipe);
        QVERIFY(file.open());
        QVERIFY(file.write("first"));
        reader.closeNow();
        QVERIFY(!file.write("second"));
        QCOMPARE(file.errorString(), QStringLiteral("the reader closed the named pipe before all was written"));
        QVERIFY(file.targetMayBeCut());
        QVERIFY(!file.finish());
        QVERIFY(isNode(pipe, S_IFIFO));
    }

    // A reader that takes nothing does not hold the program forever, and
    // the writer is asked meanwhile whether to go on.
    void readerThatTakesNothingEndsTheWrite()
    {
        const QString pipe = at("pipe");
        QVERIFY(makeFifo(pipe));
        FifoReader reader(pipe);
        SpecialFileOutput output(std::chrono::milliseconds(50));
        QList<qint64> asked;
        output.setWhileWaiting([&asked](qint64 written) {
            asked << written;
            return true;
        });
        QVERIFY2(output.openForWriting(pipe), qPrintable(output.errorString()));
        const QByteArray bytes = largeText();
        QVERIFY(!writeAll(output, bytes.constData(), bytes.size()));
        QCOMPARE(output.errorString(), QStringLiteral("nothing was read from it for 0.05 seconds"));
        QVERIFY(output.anyWritten());
        // Told what the pipe took before it filled.
        QVERIFY(!asked.isEmpty());
        QVERIFY(asked.first() > 0 && asked.first() < bytes.size());
        QCOMPARE(asked.count(asked.first()), asked.size());
    }

    void progressIsTold_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("file") << false;
        QTest::newRow("FIFO with a slow reader") << true;
    }
    // A write larger than a piece tells its progress as it goes, to the last
    // byte; a slow reader gets every byte.
    void progressIsTold()
    {
        QFETCH(bool, fifo);
        const QString path = at("target");
        std::optional<FifoReader> reader;
        if (fifo) {
            QVERIFY(makeFifo(path));
            reader.emplace(path);
            reader->startReading(4096, std::chrono::milliseconds(1));
        }
        const QByteArray bytes = largeText();
        QList<qint64> told;
        CheckedFileWrite file(path);
        file.setProgress([&told](qint64 written) {
            told << written;
            return true;
        });
        QVERIFY2(write(file, bytes), qPrintable(file.errorString()));
        QCOMPARE(fifo ? reader->bytes() : readFileBytes(path), bytes);
        QVERIFY(told.size() >= bytes.size() / 65536);
        QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
        QCOMPARE(told.last(), qint64(bytes.size()));
        for (int i = 1; i < told.size(); ++i)
            QVERIFY(told[i] - told[i - 1] <= 65536);
    }

    void stoppedWriteIsUndone_data()
    {
        QTest::addColumn<QString>("target"); // "new", "old", "fifo"
        QTest::addColumn<Mode>("mode");
        QTest::newRow("new file") << "new" << Mode::replace;
        QTest::newRow("replacing a file") << "old" << Mode::replace;
        QTest::newRow("appending to a file") << "old" << Mode::append;
        QTest::newRow("FIFO whose reader takes nothing") << "fifo" << Mode::replace;
    }
    // Stopped after its first piece, or while a pipe takes nothing, a write
    // fails, says it was stopped and is undone as far as it can be.
    void stoppedWriteIsUndone()
    {
        QFETCH(QString, target);
        QFETCH(Mode, mode);
        const QString path = at("target");
        const QByteArray old("old\r\n");
        if (target == QLatin1String("old"))
            QVERIFY(writeFileBytes(path, old));
        std::optional<FifoReader> reader;
        if (target == QLatin1String("fifo")) {
            QVERIFY(makeFifo(path));
            reader.emplace(path);
        }
        QList<qint64> told;
        CheckedFileWrite file(path, mode);
        // A pipe is stopped once asked while it waits: no byte went since the last call.
        file.setProgress([&](qint64 written) {
            const bool waiting = !told.isEmpty() && told.last() == written;
            told << written;
            return reader ? !waiting : false;
        });
        QVERIFY(!write(file, largeText()));
        QCOMPARE(file.errorString(), QStringLiteral("the write was stopped"));
        QCOMPARE(file.targetMayBeCut(), bool(reader));
        QCOMPARE(told.size(), reader ? 2 : 1);
        if (reader)
            QVERIFY(isNode(path, S_IFIFO));
        else if (target == QLatin1String("old"))
            QCOMPARE(readFileBytes(path), old);
        QCOMPARE(entries(folder.path()),
                 target == QLatin1String("new") ? QStringList() : QStringList{QStringLiteral("target")});
    }

    void deviceNodesStayDevices_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<unsigned int>("minor");
        QTest::addColumn<QString>("failure");
        QTest::newRow("null device, replacing") << Mode::replace << 3u << QString();
        QTest::newRow("null device, appending") << Mode::append << 3u << QString();
        QTest::newRow("full device") << Mode::replace << 7u << QStringLiteral("No space left on device");
    }
    // Saved to /dev/null as root, the system's /dev/null must stay a device:
    // a node of the same kind made in the test's folder stands for it.
    void deviceNodesStayDevices()
    {
        QFETCH(Mode, mode);
        QFETCH(unsigned int, minor);
        QFETCH(QString, failure);
        const QString node = at("node");
        const QByteArray unusable = makeCharacterDevice(node, 1, minor);
        if (!unusable.isEmpty())
            QSKIP(unusable.constData());
        CheckedFileWrite file(node, mode);
        QCOMPARE(write(file, "saved\r\n"), failure.isEmpty());
        QCOMPARE(file.errorString(), failure);
        QVERIFY(!file.targetMayBeCut());
        QVERIFY(isNode(node, S_IFCHR, makedev(1, minor)));
        QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("node")});
    }

    void otherKindsAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder" << "it is a folder, not a regular file";
        QTest::newRow("socket") << "socket" << "it is a socket, not a regular file";
    }
    // A listening socket's file is no device to write to, and no file to put one in place of.
    void otherKindsAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = folder.filePath(kind);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(folder.path()).mkdir(kind));
        } else {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(path);
            QVERIFY(size_t(name.size()) < sizeof address.sun_path);
            qstrcpy(address.sun_path, name.constData());
            const int socketFile = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            QVERIFY(::bind(socketFile, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
            ::close(socketFile);
        }
        for (const Mode mode : {Mode::replace, Mode::append}) {
            CheckedFileWrite file(path, mode);
            QVERIFY(!write(file, "lost"));
            QCOMPARE(file.errorString(), reason);
            QVERIFY(!file.targetMayBeCut());
        }
        QVERIFY(isNode(path, kind == QLatin1String("folder") ? S_IFDIR : S_IFSOCK));
        QCOMPARE(entries(folder.path()), QStringList{kind});
    }

    void regularFiles_data()
    {
        QTest::addColumn<Folder>("where");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("failure"); // empty: written
        QTest::addColumn<bool>("cut");
        const Folder open;
        const Folder closed = OverwriteOnly::closedFolder;
        const Folder shared = OverwriteOnly::sharedFolder;
        QTest::newRow("open folder") << open << true << false << "" << false;
        QTest::newRow("open folder, disk full") << open << true << true << "File too large" << false;
        QTest::newRow("closed folder") << closed << true << false << "" << false;
        QTest::newRow("closed folder, disk full") << closed << true << true << "File too large" << true;
        QTest::newRow("closed folder, no writing in place")
            << closed << false << false << "Permission denied" << false;
        QTest::newRow("shared folder") << shared << true << false << "" << false;
        QTest::newRow("shared folder, disk full") << shared << true << true << "File too large" << true;
        QTest::newRow("shared folder, no writing in place")
            << shared << false << false << "Operation not permitted" << false;
    }
    // A file the user may write where no other file may take its place (in a
    // folder where nothing can be made, or another user's in a shared folder
    // like the system's temporary folder) is written in place as a file
    // opened for writing would be: whole, or failed with the file cut short
    // and said so. Elsewhere a file beside it takes its place only when whole.
    void regularFiles()
    {
        QFETCH(Folder, where);
        QFETCH(bool, fallback);
        QFETCH(bool, diskFull);
        QFETCH(QString, failure);
        QFETCH(bool, cut);
        const QString path = at("saved.txt");
        const QByteArray old("old text\r\n");
        const QByteArray bytes = largeText();
        QVERIFY(writeFileBytes(path, old));
        const ino_t oldInode = inodeOf(path);
        CheckedFileWrite file(path);
        file.setDirectWriteFallback(fallback);
        bool written = false;
        {
            std::optional<OrdinaryUser> user;
            if (!where)
                user.emplace(folder.path());
            else if (!actWhereOnlyOverwriting(user, *where, folder.path(), path))
                QSKIP("No ordinary user to act as");
            if (!user->available)
                QSKIP("No ordinary user to act as");
            std::optional<FileSizeLimit> limit;
            if (diskFull)
                limit.emplace(rlim_t(bytes.size() / 2));
            written = write(file, bytes);
        }
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner));
        QCOMPARE(written, failure.isEmpty());
        QCOMPARE(file.errorString(), failure);
        QCOMPARE(file.targetMayBeCut(), cut);
        QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("saved.txt")});
        const QByteArray now = readFileBytes(path);
        if (written)
            QCOMPARE(now, bytes);
        else if (cut)
            QVERIFY(now.size() < bytes.size() && bytes.startsWith(now));
        else
            QCOMPARE(now, old);
        // Written in place, the file is the one that was there.
        if (where && fallback)
            QCOMPARE(inodeOf(path), oldInode);
    }
};

QTEST_GUILESS_MAIN(CheckedFileWriteTest)
#include "tst_checkedFileWrite.moc"
