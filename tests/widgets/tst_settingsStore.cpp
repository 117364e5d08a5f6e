// The settings store on a full disk: what was saved before is never lost.

#include "fileBytes.h"
#include "fileSizeLimit.h"
#include "privateSettings.h"
#include "scriptedHost.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <sys/mount.h>

namespace {

const QString changedKey = QStringLiteral("Changed");

// Settings spread over several groups, as the program keeps them.
void saveSettings()
{
    for (int i = 0; i < 40; ++i) {
        ScopedSettings(SettingsScope::Options).setValue(QStringLiteral("Option%1").arg(i), i);
        ScopedSettings(SettingsScope::Recent).setValue(QStringLiteral("File%1").arg(i), QStringLiteral("/home/u/é%1.dir").arg(i));
    }
    ScopedSettings(SettingsScope::Geometry).setValue(QStringLiteral("MainGeometryPos"), QPoint(10, 20));
}

void change()
{
    ScopedSettings(SettingsScope::Options).setValue(changedKey, QString(100, QLatin1Char('x')));
}

QStringList settingsFolderEntries(const QString &path)
{
    return QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);
}

QString keptText(const QString &path)
{
    return QStringLiteral("The settings could not be written whole to %1: the disk may be full. The settings saved "
                          "before were kept.")
        .arg(QDir::toNativeSeparators(path));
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

} // namespace

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(settingsArePrivate()); }
    void init()
    {
        // A write that succeeds ends what a test before left told.
        ScopedSettings(SettingsScope::Options).setValue(QStringLiteral("Started"), true);
        removeSettingsFile();
    }

    void fullDiskKeepsSavedSettings_data()
    {
        QTest::addColumn<FillPoint>("point");
        // Qt writes the whole file in one go: the first bytes of its lock
        // file fail before it (the case of a disk full before anything was written, below).
        QTest::newRow("disk full in the middle") << FillPoint::middle;
        QTest::newRow("disk full in the last buffered bytes") << FillPoint::lastBufferedBytes;
        QTest::newRow("disk full at the last byte") << FillPoint::lastByte;
    }

    // A change that does not fit is refused with a word and the file saved
    // before stays byte for byte; one that fits exactly is kept.
    void fullDiskKeepsSavedSettings()
    {
        ScriptedHost host;
        QFETCH(FillPoint, point);
        // Named once: every settings object that goes writes what is pending.
        const QString path = settingsFile();
        saveSettings();
        const QByteArray saved = readFileBytes(path);
        change();
        const QByteArray changed = readFileBytes(path);
        QVERIFY(changed.size() > saved.size());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(saved) == saved.size());
        file.close();

        {
            const FileSizeLimit limit(fillLimit(point, rlim_t(changed.size())));
            change();
        }
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].title, QStringLiteral("Error"));
        QVERIFY(host.messages[0].text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(readFileBytes(path), saved);
        QCOMPARE(settingsFolderEntries(path), QStringList{QFileInfo(path).fileName()});

        {
            const FileSizeLimit limit(rlim_t(changed.size()));
            change();
        }
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(readFileBytes(path), changed);
    }

    // A disk full from the first byte: the first settings file is not made, rather than left cut.
    void fullDiskWithoutSettingsLeavesNone()
    {
        ScriptedHost host;
        const QString path = settingsFile();
        {
            const FileSizeLimit limit(10);
            saveSettings();
        }
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text, QStringLiteral("The settings could not be written to %1: the disk may be "
                                                       "full. No settings were saved.")
                                            .arg(QDir::toNativeSeparators(path)));
        QVERIFY(!QFile::exists(path));
        QVERIFY(settingsFolderEntries(path).isEmpty());
    }

    // Exit saves through several settings objects, each failing anew on a
    // full disk: it is told once, and again only after a write succeeded.
    void fullDiskToldOnce()
    {
        ScriptedHost host;
        const QString path = settingsFile();
        saveSettings();
        const QByteArray saved = readFileBytes(path);
        {
            const FileSizeLimit limit(rlim_t(saved.size() / 2));
            change();
            QVERIFY(ScopedSettings(SettingsScope::Recent).contains(QStringLiteral("File3")));
            ScopedSettings(SettingsScope::Geometry).setValue(QStringLiteral("MainGeometrySize"), QSize(600, 400));
            change();
        }
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text, keptText(path));
        QCOMPARE(readFileBytes(path), saved);

        change();
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(readFileBytes(path).contains(changedKey.toUtf8()));
        {
            const FileSizeLimit limit(rlim_t(saved.size() / 2));
            change();
        }
        QCOMPARE(host.messages.size(), 2);
    }

    void realFullDisk_data()
    {
        QTest::addColumn<bool>("pageLeft");
        // Qt cannot make its lock file: it writes nothing.
        QTest::newRow("no room at all") << false;
        // Room for the lock file: Qt renames an empty file over the settings.
        QTest::newRow("room for one page") << true;
    }
    // A small file system of its own over the settings folder, filled up.
    void realFullDisk()
    {
        QFETCH(bool, pageLeft);
        ScriptedHost host;
        const QString path = settingsFile();
        const QString folder = QFileInfo(path).path();
        QVERIFY(QDir().mkpath(folder));
        const SmallDisk disk(folder);
        if (!disk.mounted)
            QSKIP("No file system of the test's own can be mounted (needs root)");
        saveSettings();
        const QByteArray saved = readFileBytes(path);
        const QString filler = QFileInfo(path).dir().filePath(QStringLiteral("filler"));
        QVERIFY(fillDisk(filler, pageLeft ? 4096 : 0));

        change();
        change();
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text, keptText(path));
        QCOMPARE(readFileBytes(path), saved);
        QCOMPARE(settingsFolderEntries(path), (QStringList{QStringLiteral("filler"), QFileInfo(path).fileName()}));

        QVERIFY(QFile::remove(filler));
        change();
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(readFileBytes(path).contains(changedKey.toUtf8()));
    }

    // Reading writes nothing: a file edited by hand, with a comment Qt would
    // drop, stays as it is and nothing is said.
    void readingLeavesFileAlone()
    {
        ScriptedHost host;
        const QString path = settingsFile();
        saveSettings();
        QByteArray edited = readFileBytes(path);
        edited.prepend("; kept by hand\n");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(edited) == edited.size());
        file.close();
        QCOMPARE(ScopedSettings(SettingsScope::Options).value(QStringLiteral("Option7")).toInt(), 7);
        QCOMPARE(readFileBytes(path), edited);
        QVERIFY(host.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsStore.moc"
