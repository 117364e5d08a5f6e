// A file kept across a write we do not control, and put back when that write
// left it empty or cut: also where no second name can be made for it (no
// hard links, no room for a copy) and the disk is full.

#include "fileBytes.h"
#include "platform/keptFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

// As Qt's settings store replaces its file: a new file renamed over the old one.
bool replaceWith(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".tmp");
    return writeFileBytes(temporary, bytes)
        && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

// A file system without hard links and without room for a copy, and a disk
// that may be too full even to put the old bytes back.
class FakeSteps : public KeptFile::Steps
{
public:
    bool secondNames = true;
    bool room = true;
    mutable int overwrites = 0;

    bool secondName(const QString &existing, const QString &newName) const override
    {
        return secondNames && KeptFile::Steps::secondName(existing, newName);
    }
    bool overwrite(const QString &path, const QByteArray &bytes) const override
    {
        ++overwrites;
        if (room)
            return KeptFile::Steps::overwrite(path, bytes);
        // Cut short by a full disk.
        writeFileBytes(path, bytes.left(3));
        return false;
    }
};

enum class Write { untouched, sameBytes, emptied, cut };

} // namespace

Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(KeptFile::Outcome)

class KeptFileTest : public QObject
{
    Q_OBJECT

private slots:
    void putBackAfterAFailedWrite_data()
    {
        QTest::addColumn<bool>("existed");
        QTest::addColumn<bool>("secondNames");
        QTest::addColumn<bool>("room");
        QTest::addColumn<Write>("write");
        QTest::addColumn<KeptFile::Outcome>("outcome");
        QTest::addColumn<int>("overwrites");

        using O = KeptFile::Outcome;
        QTest::newRow("second name, emptied") << true << true << true << Write::emptied << O::kept << 0;
        QTest::newRow("second name, cut") << true << true << false << Write::cut << O::kept << 0;
        QTest::newRow("no second name, emptied") << true << false << true << Write::emptied << O::kept << 1;
        QTest::newRow("no second name, cut") << true << false << true << Write::cut << O::kept << 1;
        QTest::newRow("no second name, untouched") << true << false << false << Write::untouched << O::kept << 0;
        QTest::newRow("no second name, the same bytes again") << true << false << false << Write::sameBytes << O::kept
                                                               << 0;
        QTest::newRow("no second name, emptied, no room to put back") << true << false << false << Write::emptied
                                                                       << O::lost << 1;
        QTest::newRow("no file before, a cut one left") << false << false << false << Write::cut << O::noneBefore << 0;
        QTest::newRow("no file before, none left") << false << false << false << Write::untouched << O::noneBefore
                                                    << 0;
    }
    // Whatever the write left, the old bytes come back unless the disk has
    // no room even for them, which is then said; no second name stays behind.
    void putBackAfterAFailedWrite()
    {
        QFETCH(bool, existed);
        QFETCH(bool, secondNames);
        QFETCH(bool, room);
        QFETCH(Write, write);
        QFETCH(KeptFile::Outcome, outcome);
        QFETCH(int, overwrites);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Kestrava.conf"));
        const QByteArray old("[Options]\nA=1\nB=2\n\n[Recent]\nC=3\n");
        if (existed)
            QVERIFY(writeFileBytes(path, old));
        FakeSteps steps;
        steps.secondNames = secondNames;
        steps.room = room;
        {
            KeptFile kept(path, path + QStringLiteral(".previous"), steps);
            QVERIFY(kept.unchanged());
            switch (write) {
            case Write::untouched:
                break;
            case Write::sameBytes:
                QVERIFY(replaceWith(path, old));
                break;
            case Write::emptied:
                QVERIFY(replaceWith(path, QByteArray()));
                break;
            case Write::cut:
                QVERIFY(replaceWith(path, "[Options]\nA=1\nB=2\n\n[Rec"));
                break;
            }
            QCOMPARE(kept.unchanged(), write == Write::untouched || write == Write::sameBytes);
            QCOMPARE(kept.putBack(), outcome);
        }
        QCOMPARE(steps.overwrites, overwrites);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (outcome == KeptFile::Outcome::noneBefore) {
            QVERIFY(files.isEmpty());
            return;
        }
        QCOMPARE(files, QStringList{QStringLiteral("Kestrava.conf")});
        if (outcome == KeptFile::Outcome::kept)
            QCOMPARE(readFileBytes(path), old);
    }

    // A write that succeeded is left alone, and the second name goes.
    void successfulWriteStays()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Kestrava.conf"));
        QVERIFY(writeFileBytes(path, "old\n"));
        {
            KeptFile kept(path, path + QStringLiteral(".previous"));
            QVERIFY(replaceWith(path, "new\n"));
            QVERIFY(!kept.unchanged());
        }
        QCOMPARE(readFileBytes(path), QByteArray("new\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Kestrava.conf")});
    }
};

QTEST_GUILESS_MAIN(KeptFileTest)
#include "tst_keptFile.moc"
