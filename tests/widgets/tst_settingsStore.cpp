// The settings store on a full disk: what was saved before is never lost.

#include "fileSizeLimit.h"
#include "privateSettings.h"
#include "scriptedHost.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

} // namespace

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(settingsArePrivate()); }
    void init() { removeSettingsFile(); }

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
        const QByteArray saved = fileBytes(path);
        change();
        const QByteArray changed = fileBytes(path);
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
        QCOMPARE(fileBytes(path), saved);
        QCOMPARE(settingsFolderEntries(path), QStringList{QFileInfo(path).fileName()});

        {
            const FileSizeLimit limit(rlim_t(changed.size()));
            change();
        }
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(fileBytes(path), changed);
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
        QVERIFY(!host.messages.isEmpty());
        QVERIFY(!QFile::exists(path));
        QVERIFY(settingsFolderEntries(path).isEmpty());
    }

    // Reading writes nothing: a file edited by hand, with a comment Qt would
    // drop, stays as it is and nothing is said.
    void readingLeavesFileAlone()
    {
        ScriptedHost host;
        const QString path = settingsFile();
        saveSettings();
        QByteArray edited = fileBytes(path);
        edited.prepend("; kept by hand\n");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(edited) == edited.size());
        file.close();
        QCOMPARE(ScopedSettings(SettingsScope::Options).value(QStringLiteral("Option7")).toInt(), 7);
        QCOMPARE(fileBytes(path), edited);
        QVERIFY(host.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsStore.moc"
