// The settings store, whatever Kestrava.conf is: a file, a link, a device, a
// named pipe, in a folder or a file the user may not write, on a full disk.
// What was saved before is never lost, a link stays a link and a device a
// device, nothing waits on a pipe, and each trouble is told once, with its
// real reason.

#include "fileBytes.h"
#include "fileSizeLimit.h"
#include "ordinaryUser.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "specialFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/mount.h>

namespace {

const QString changedKey = QStringLiteral("Changed");
const QString changedValue(100, QLatin1Char('x'));

// Settings spread over several groups, as the program keeps them.
QByteArray savedBytes()
{
    QByteArray bytes("[Geometry]\nMainGeometryPos=@Point(10 20)\n\n[Options]\n");
    for (int i = 0; i < 40; ++i)
        bytes += "Option" + QByteArray::number(i) + '=' + QByteArray::number(i) + '\n';
    bytes += "\n[Recent]\n";
    // More than a page of a small disk.
    for (int i = 0; i < 200; ++i)
        bytes += "File" + QByteArray::number(i) + "=/home/u/\xc3\xa9" + QByteArray::number(i) + ".dir\n";
    return bytes;
}

void change()
{
    ScopedSettings(SettingsScope::Options).setValue(changedKey, changedValue);
}

// A change that the settings object takes in, whose save then meets a disk
// that fills at `limit` bytes.
void changeOnFullDisk(rlim_t limit)
{
    auto settings = std::make_unique<ScopedSettings>(SettingsScope::Options);
    settings->setValue(changedKey, changedValue);
    settings->sync();
    const FileSizeLimit full(limit);
    settings.reset();
}

QVariant changedSetting()
{
    return ScopedSettings(SettingsScope::Options).value(changedKey);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString keptText(const QString &path, const QString &reason)
{
    return QStringLiteral("The settings could not be saved to %1 (%2). The settings saved before were kept.")
        .arg(shown(path), reason);
}

QString noneSavedText(const QString &path, const QString &reason)
{
    return QStringLiteral("The settings could not be saved to %1 (%2). No settings were saved.").arg(shown(path), reason);
}

// What a path is, link followed, in words a row can name.
QString kindOf(const QString &path)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &status) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link to ") + kindOf(QFileInfo(path).symLinkTarget());
    if (S_ISREG(status.st_mode))
        return QStringLiteral("file");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("named pipe");
    if (S_ISCHR(status.st_mode))
        return QStringLiteral("device %1,%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    return QStringLiteral("other");
}

// A tmpfs of 64 KiB mounted over a folder while this lives; mounting needs root.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder)
        : where(QFile::encodeName(folder))
        , mounted(::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0)
    {
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(where.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

private:
    const QByteArray where;

public:
    const bool mounted;
};

// Fills the disk with one file, then gives back `room` bytes of it.
bool fillDisk(const QString &filler, qint64 room)
{
    QFile file(filler);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (file.write(block) == block.size()) {
    }
    file.close();
    const qint64 size = QFileInfo(filler).size();
    return size > room && QFile::resize(filler, size - room);
}

// What Kestrava.conf is for a case.
enum class Setup {
    file,
    linkToFile,       // a link into another folder, as one of dotfiles
    nullDevice,       // a node (1, 3) made in the case's folder, standing for /dev/null
    linkToNullDevice,
    fullDevice,       // (1, 7), standing for /dev/full
    fifo,
    readOnlyFolder,   // the settings folder, for an ordinary user
    readOnlyFile,
    unreadableFile,
};

// How much room the save of the change finds.
enum class Room { plenty, exactFit, firstBlock, middle, lastBufferedBytes, lastByte };

// What the settings file holds afterwards.
enum class Holds { saved, changed, notChecked };

bool asOrdinaryUser(Setup setup)
{
    return setup == Setup::readOnlyFolder || setup == Setup::readOnlyFile || setup == Setup::unreadableFile;
}

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Room)
Q_DECLARE_METATYPE(Holds)

class SettingsStoreTest : public QObject
{
    Q_OBJECT

    // Each case keeps its settings, and the program's working copy of them,
    // in a folder of its own: what one case was told is no cause of another's.
    std::unique_ptr<QTemporaryDir> home;
    QString path;
    QString folder;
    QByteArray saved = savedBytes();
    QByteArray changed;

    QString at(const QString &name) const { return home->filePath(name); }

    // Makes Kestrava.conf as the setup says; empty, or why it cannot be made here.
    QByteArray setUp(Setup setup)
    {
        const QString elsewhere = at(QStringLiteral("dotfiles/Kestrava.conf"));
        switch (setup) {
        case Setup::file:
        case Setup::readOnlyFolder:
        case Setup::readOnlyFile:
        case Setup::unreadableFile:
            return writeFileBytes(path, saved) ? QByteArray() : QByteArray("cannot write the settings");
        case Setup::linkToFile:
            return QDir().mkpath(QFileInfo(elsewhere).path()) && writeFileBytes(elsewhere, saved)
                    && QFile::link(elsewhere, path)
                ? QByteArray()
                : QByteArray("cannot make the link");
        case Setup::nullDevice:
            return makeCharacterDevice(path, 1, 3);
        case Setup::linkToNullDevice: {
            const QString node = at(QStringLiteral("null"));
            const QByteArray unusable = makeCharacterDevice(node, 1, 3);
            return !unusable.isEmpty() || QFile::link(node, path) ? unusable : QByteArray("cannot make the link");
        }
        case Setup::fullDevice:
            return makeCharacterDevice(path, 1, 7);
        case Setup::fifo:
            return makeFifo(path) ? QByteArray() : QByteArray("cannot make a FIFO");
        }
        return QByteArray();
    }

    // Changes one setting as the room says; on a full disk, a second settings
    // object changes it again, as Exit does.
    void changeWithin(Room room)
    {
        switch (room) {
        case Room::plenty:
            change();
            break;
        case Room::exactFit:
            changeOnFullDisk(rlim_t(changed.size()));
            break;
        default:
            changeOnFullDisk(fillLimit(FillPoint(int(room) - int(Room::firstBlock)), rlim_t(changed.size())));
            break;
        }
        if (room != Room::plenty && room != Room::exactFit)
            changeOnFullDisk(fillLimit(FillPoint::middle, rlim_t(changed.size())));
    }

private slots:
    void initTestCase()
    {
        // What the saved settings become with the change, as Qt writes them.
        init();
        QVERIFY(writeFileBytes(path, saved));
        change();
        changed = readFileBytes(path);
        QVERIFY(changed.size() > saved.size());
    }

    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        QVERIFY(QDir(home->path()).mkdir(QStringLiteral("runtime")));
        QVERIFY(QFile::setPermissions(at(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(at(QStringLiteral("runtime"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(at(QStringLiteral("config"))));
        QVERIFY(settingsArePrivate());
        path = settingsFile();
        folder = QFileInfo(path).path();
        QVERIFY(QDir().mkpath(folder));
    }
    void cleanup() { home.reset(); }

    void kindsOfSettingsFile_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Room>("room");
        QTest::addColumn<QString>("after");
        QTest::addColumn<Holds>("holds");
        QTest::addColumn<QString>("told"); // %1 is the settings file, %2 its folder; empty: nothing

        const QString kept = keptText(QStringLiteral("%1"), QStringLiteral("File too large"));
        QTest::newRow("file") << Setup::file << Room::plenty << "file" << Holds::changed << QString();
        QTest::newRow("file, the change fits to the last byte")
            << Setup::file << Room::exactFit << "file" << Holds::changed << QString();
        QTest::newRow("link") << Setup::linkToFile << Room::plenty << "link to file" << Holds::changed << QString();
        QTest::newRow("link, the change fits to the last byte")
            << Setup::linkToFile << Room::exactFit << "link to file" << Holds::changed << QString();
        for (const auto &[point, words] : fillPoints) {
            const Room room = Room(int(Room::firstBlock) + int(point));
            QTest::addRow("file, disk full %s", words) << Setup::file << room << "file" << Holds::saved << kept;
            QTest::addRow("link, its target's disk full %s", words)
                << Setup::linkToFile << room << "link to file" << Holds::saved << kept;
        }
        QTest::newRow("null device") << Setup::nullDevice << Room::plenty << "device 1,3" << Holds::notChecked
                                     << QString();
        QTest::newRow("link to a null device")
            << Setup::linkToNullDevice << Room::plenty << "link to device 1,3" << Holds::notChecked << QString();
        QTest::newRow("full device") << Setup::fullDevice << Room::plenty << "device 1,7" << Holds::notChecked
                                     << "The settings could not be saved to the device %1 (No space left on device).";
        QTest::newRow("named pipe") << Setup::fifo << Room::plenty << "named pipe" << Holds::notChecked
                                    << "%1 cannot hold the settings: it is a named pipe (FIFO), not a regular file. "
                                       "The settings start with their defaults and will not be saved there.";
        QTest::newRow("read-only folder")
            << Setup::readOnlyFolder << Room::plenty << "file" << Holds::saved
            << keptText(QStringLiteral("%1"), QStringLiteral("its folder %2 may not be written: Permission denied"));
        QTest::newRow("read-only file")
            << Setup::readOnlyFile << Room::plenty << "file" << Holds::saved
            << keptText(QStringLiteral("%1"), QStringLiteral("Existing file %1 is not writable"));
        QTest::newRow("file that may not be read")
            << Setup::unreadableFile << Room::plenty << "file" << Holds::saved
            << "The settings could not be read from %1 (Permission denied). They start with their defaults and "
               "will not be saved there, so that the file stays as it is.";
    }
    // Whatever Kestrava.conf is, it stays that kind of file; a save that
    // fails leaves what it held whole; the reason is the real one, told once.
    void kindsOfSettingsFile()
    {
        QFETCH(Setup, setup);
        QFETCH(Room, room);
        QFETCH(QString, after);
        QFETCH(Holds, holds);
        QFETCH(QString, told);
        const QByteArray unusable = setUp(setup);
        if (!unusable.isEmpty())
            QSKIP(unusable.constData());
        ScriptedHost host;
        const QStringList entries = folderEntries(folder);
        {
            std::unique_ptr<OrdinaryUser> user;
            if (asOrdinaryUser(setup)) {
                user = std::make_unique<OrdinaryUser>(home->path());
                if (!user->available)
                    QSKIP("cannot act as an ordinary user");
            }
            if (setup == Setup::readOnlyFolder)
                QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            if (setup == Setup::readOnlyFile)
                QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
            if (setup == Setup::unreadableFile)
                QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            changeWithin(room);
        }
        QCOMPARE(kindOf(path), after);
        if (holds != Holds::notChecked)
            QCOMPARE(readFileBytes(path), holds == Holds::saved ? saved : changed);
        QCOMPARE(folderEntries(folder), entries);
        if (setup == Setup::linkToFile)
            QCOMPARE(folderEntries(at(QStringLiteral("dotfiles"))), QStringList{QStringLiteral("Kestrava.conf")});
        QStringList texts;
        for (const ShownMessage &message : qAsConst(host.messages))
            texts << message.text;
        QCOMPARE(texts, told.isEmpty() ? QStringList() : QStringList{QString(told).replace(QLatin1String("%1"), shown(path)).replace(QLatin1String("%2"), shown(folder))});
    }

    // Nothing is ever written to a named pipe, even with a reader waiting on it.
    void namedPipeIsNeverWritten()
    {
        ScriptedHost host;
        QVERIFY(makeFifo(path));
        FifoReader reader(path);
        QVERIFY(reader.isOpen());
        change();
        change();
        reader.closeNow();
        QVERIFY(isNode(path, S_IFIFO));
        QCOMPARE(host.messages.size(), 1);
        FifoReader again(path);
        QCOMPARE(again.bytes(), QByteArray());
    }

    // A disk full from the first byte: the first settings file is not made, rather than left cut.
    void fullDiskWithoutSettingsLeavesNone()
    {
        ScriptedHost host;
        changeOnFullDisk(10);
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(host.messages[0].text, noneSavedText(path, QStringLiteral("File too large")));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(folderEntries(folder), QStringList());
    }

    // Start-up and Exit save through many settings objects, some of them
    // fitting on a nearly full disk and others not: one box for the cause,
    // however many fail and succeed in between. Another cause is told too.
    void eachCauseToldOnce()
    {
        ScriptedHost host;
        QVERIFY(writeFileBytes(path, saved));
        const rlim_t middle = fillLimit(FillPoint::middle, rlim_t(changed.size()));
        changeOnFullDisk(middle);
        ScopedSettings(SettingsScope::Geometry).setValue(QStringLiteral("MainGeometrySize"), QSize(600, 400));
        changeOnFullDisk(middle);
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text, keptText(path, QStringLiteral("File too large")));

        QVERIFY(QFile::remove(path));
        changeOnFullDisk(10);
        QCOMPARE(host.messages.size(), 2);
        QCOMPARE(host.messages[1].text, noneSavedText(path, QStringLiteral("File too large")));
    }

    void realFullDisk_data()
    {
        QTest::addColumn<bool>("pageLeft");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("no room at all") << false << false;
        QTest::newRow("room for one page") << true << false;
        QTest::newRow("link into a disk with no room at all") << false << true;
        QTest::newRow("link into a disk with room for one page") << true << true;
    }
    // A small file system of its own, filled up, holds the settings or the
    // file a link in the settings folder leads to.
    void realFullDisk()
    {
        QFETCH(bool, pageLeft);
        QFETCH(bool, throughLink);
        ScriptedHost host;
        const QString diskFolder = throughLink ? at(QStringLiteral("small")) : folder;
        QVERIFY(QDir().mkpath(diskFolder));
        const SmallDisk disk(diskFolder);
        if (!disk.mounted)
            QSKIP("No file system of the test's own can be mounted (needs root)");
        const QString file = throughLink ? QDir(diskFolder).filePath(QStringLiteral("Kestrava.conf")) : path;
        QVERIFY(writeFileBytes(file, saved));
        if (throughLink)
            QVERIFY(QFile::link(file, path));
        const QString filler = QDir(diskFolder).filePath(QStringLiteral("filler"));
        QVERIFY(fillDisk(filler, pageLeft ? 4096 : 0));

        change();
        change();
        // The program goes on with the change it could not save.
        QCOMPARE(changedSetting(), QVariant(changedValue));
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text, keptText(path, QStringLiteral("No space left on device")));
        QCOMPARE(readFileBytes(file), saved);
        QCOMPARE(kindOf(path), throughLink ? QStringLiteral("link to file") : QStringLiteral("file"));
        QCOMPARE(folderEntries(diskFolder), (QStringList{QStringLiteral("filler"), QStringLiteral("Kestrava.conf")}));

        // Room again: the change waiting since is saved.
        QVERIFY(QFile::remove(filler));
        ScopedSettings(SettingsScope::Recent).value(QStringLiteral("File1"));
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(readFileBytes(file), changed);
        QCOMPARE(kindOf(path), throughLink ? QStringLiteral("link to file") : QStringLiteral("file"));
    }

    // Reading writes nothing: a file edited by hand, with a comment Qt would
    // drop, stays as it is and nothing is said.
    void readingLeavesFileAlone()
    {
        ScriptedHost host;
        QByteArray edited = saved;
        edited.prepend("; kept by hand\n");
        QVERIFY(writeFileBytes(path, edited));
        QCOMPARE(ScopedSettings(SettingsScope::Options).value(QStringLiteral("Option7")).toInt(), 7);
        QCOMPARE(readFileBytes(path), edited);
        QVERIFY(host.messages.isEmpty());
    }

    void copiesSavingAtOnceKeepEachOthersKeys_data()
    {
        QTest::addColumn<bool>("failedBefore");
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("the other saves while a settings object here is open") << false << true;
        // The change a failed save here left waiting is made over the other's file.
        QTest::newRow("the other saves after a save here failed") << true << false;
        QTest::newRow("the other saves while open, after a save here failed") << true << true;
    }
    // Another copy of the program saves its settings meanwhile: each keeps
    // the keys the other set, changed and removed.
    void copiesSavingAtOnceKeepEachOthersKeys()
    {
        QFETCH(bool, failedBefore);
        QFETCH(bool, whileOpen);
        ScriptedHost host;
        QVERIFY(writeFileBytes(path, saved));
        QByteArray theirs = saved;
        theirs.replace("Option7=7\n", "Option7=70\n");
        theirs.replace("Option8=8\n", "");
        theirs += "Theirs=1\n";
        // As Qt saves: a new file put in the old one's place.
        const auto otherSaves = [&] {
            return writeFileBytes(path + QStringLiteral(".new"), theirs) && QFile::remove(path)
                && QFile::rename(path + QStringLiteral(".new"), path);
        };
        if (failedBefore)
            changeOnFullDisk(fillLimit(FillPoint::middle, rlim_t(changed.size())));
        if (!whileOpen)
            QVERIFY(otherSaves());
        {
            ScopedSettings settings(SettingsScope::Options);
            settings.setValue(changedKey, changedValue);
            settings.remove(QStringLiteral("Option9"));
            if (whileOpen)
                QVERIFY(otherSaves());
        }
        QCOMPARE(host.messages.size(), failedBefore ? 1 : 0);
        QSettings file(path, QSettings::IniFormat);
        file.setIniCodec("UTF-8");
        QCOMPARE(file.value(QStringLiteral("Recent/File3")).toString(), QStringLiteral("/home/u/é3.dir"));
        QCOMPARE(file.value(QStringLiteral("Geometry/MainGeometryPos")).toPoint(), QPoint(10, 20));
        QCOMPARE(file.value(QStringLiteral("Options/Changed")).toString(), changedValue);
        QCOMPARE(file.value(QStringLiteral("Recent/Theirs")).toInt(), 1);
        QCOMPARE(file.value(QStringLiteral("Options/Option7")).toInt(), 70);
        QVERIFY(!file.contains(QStringLiteral("Options/Option8")));
        QVERIFY(!file.contains(QStringLiteral("Options/Option9")));
        QCOMPARE(file.value(QStringLiteral("Options/Option10")).toInt(), 10);
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsStore.moc"
