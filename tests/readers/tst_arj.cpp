// The ARJ lister: members, comments, hidden members, self-extractors,
// numbered volumes and damaged archives, over archives assembled by the test
// and, where Debian's arj is installed, made by it.

#include "catalog/catalogFile/catalogPrimitives.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "arjBuilder.h"
#include "fileBytes.h"
#include "noRoomToGrow.h"
#include "archiveListingTest.h"
#include "readerRun.h"
#include "readers/readerKit.h"
#include "readers/readerTable.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// Built from "/d/" and list()'s default name a.arj.
const QString corruptLine = QStringLiteral("/d/a.arj is corrupted or not an ARJ archive.");

// The fourth field is where the base name starts, so "src/a.txt" at 4 is listed as a.txt.
// hidden.bin, with 0x04 in the fifth field, appears in no expected listing, so three entries
// always give two members.
const QVector<ArjMember> sample{{"src/a.txt", "alpha", "first words", 4, 0},
                                {"hidden.bin", "xyz", QByteArray(), 0, 0x04},
                                {"b.txt", "bravo!", "second", 0, 0}};

} // namespace

// Makes QVector<ArjMember> usable as a test-data column.
Q_DECLARE_METATYPE(ArjMember)

class ArjTest : public ArchiveListingTest
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes, const QString &name = QStringLiteral("a.arj"), int flags = 7)
    {
        // Only a lower-case ".exe" ending selects the self-extracting type.
        const FileTypeId type = name.endsWith(QLatin1String(".exe")) ? FileTypeId::ArjProgram : FileTypeId::Arj;
        return listArchive(type, bytes, name, flags);
    }

private slots:
    void listsMembersAndComments_data()
    {
        QTest::addColumn<QVector<ArjMember>>("entries");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("comments");
        QTest::addColumn<QDateTime>("stamp");
        const QDateTime dos(QDate(1999, 3, 4), QTime(5, 6, 8));

        // comments[i] is record archive + i: the archive, then a.txt, then b.txt, because
        // hidden.bin has no record.
        QTest::newRow("all flags") << sample << 7 << 0 << utf8Texts({"a.txt 5", "b.txt 6"})
                                   << utf8Texts({"Archive words", "first words", "second"}) << dos;
        // Flags 1 lists members but reads no comment, not even the archive's.
        QTest::newRow("members only") << sample << 1 << 0 << utf8Texts({"a.txt 5", "b.txt 6"})
                                      << utf8Texts({"", "", ""}) << dos;
        // Flags 2 reads the archive comment and records no member.
        QTest::newRow("comment only, no members") << sample << 2 << 0 << QStringList() << utf8Texts({"Archive words"}) << dos;
        QTest::newRow("upper case") << sample << 1 << 1 << utf8Texts({"A.TXT 5", "B.TXT 6"}) << utf8Texts({"", "", ""}) << dos;
        // A name position of 4000 lies past the 9-byte name, and 0xFFFE reads as negative; in both
        // rows the full stored path is listed.
        QTest::newRow("name position past the name")
            << QVector<ArjMember>{{"dir/c.txt", "c", QByteArray(), 4000, 0}} << 1 << 0 << utf8Texts({"dir/c.txt 1"})
            << utf8Texts({"", ""}) << dos;
        QTest::newRow("negative name position")
            << QVector<ArjMember>{{"dir/c.txt", "c", QByteArray(), 0xFFFE, 0}} << 1 << 0
            << utf8Texts({"dir/c.txt 1"}) << utf8Texts({"", ""}) << dos;
        // Byte 0xE9 is decoded as Latin-1, giving é, and the name stops at the carriage return.
        QTest::newRow("Latin-1 name, line break cut")
            << QVector<ArjMember>{{"caf\xE9\r\nx", "c", QByteArray(), 0, 0}} << 1 << 0
            << QStringList{QString::fromUtf8("caf\xC3\xA9 1")} << utf8Texts({"", ""}) << dos;
        // A member from a Unix host expects a stamp other than the DOS one, because its time is
        // read as a Unix time.
        QTest::newRow("Unix host: Unix time")
            << QVector<ArjMember>{{"u.txt", "u", QByteArray(), 0, 0, arjUnixHost}} << 1 << 0 << utf8Texts({"u.txt 1"})
            << utf8Texts({"", ""}) << QDateTime(QDate(2001, 9, 9), QTime(3, 46, 40));
    }
    void listsMembersAndComments()
    {
        QFETCH(QVector<ArjMember>, entries);
        QFETCH(int, flags);
        QFETCH(int, caseOption);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, comments);
        QFETCH(QDateTime, stamp);
        settings.memberCase = MemberNameCase(caseOption);
        QCOMPARE(list(arjOf(entries, "Archive words"), QStringLiteral("a.arj"), flags), ExtractResult::Done);
        QCOMPARE(members(), expected);
        for (int i = 0; i < comments.size(); ++i)
            QCOMPARE(commentOf(archive + quint32(i)), comments[i]);
        QCOMPARE(lines, QStringList());
        // Without flag 1 there is no member record to check.
        if (flags & ExtractMembers) {
            const FileRecord &first = catalogue.fileRecords[archive + 1];
            QCOMPARE(first.date, stamp.date());
            QCOMPARE(first.time, stamp.time().msecsSinceStartOfDay());
        }
    }

    // Every cut ends in the corrupt line, keeps what was listed before it and returns 0.
    void truncatedCopies()
    {
        const QByteArray whole = arjOf(sample, "Archive words");
        // Cuts start at one byte. Unlike ARC, a cut ARJ copy returns Done with one corrupt line,
        // and at most the two listable members stay listed.
        for (int cut = 1; cut < whole.size(); ++cut) {
            lines.clear();
            QCOMPARE(list(whole.left(cut)), ExtractResult::Done);
            QCOMPARE(lines, QStringList{corruptLine});
            QVERIFY(members().size() <= 2);
        }
    }

    void corruptHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("listed");
        QByteArray wrongId = arjOf(sample);
        // Byte 0 is the first byte of the first header's id.
        wrongId[0] = 'X';
        QByteArray tinyFirst = arjOf(sample);
        tinyFirst[4] = 1;
        QByteArray hugeData = arjOf(sample);
        // The first member's header, the second in the file, starts 34 bytes before its name; the
        // four bytes at 4 + 12 past that start are set to 0x7FFFFFFF.
        const int second = hugeData.indexOf("src/a.txt") - 34;
        hugeData.replace(second + 4 + 12, 4, le32(0x7FFFFFFF));
        QTest::newRow("wrong id") << wrongId << 0;
        QTest::newRow("first header too small") << tinyFirst << 0;
        // One member is listed before its oversized data are found to run past the end.
        QTest::newRow("data past the end") << hugeData << 1;
        // Keeps 40 bytes of the archive, then starts a header whose size runs past the end;
        // nothing is listed.
        QTest::newRow("header size past the end") << arjOf(sample).left(40) + QByteArray("\x60\xEA\xFF\xFF", 4) << 0;
    }
    void corruptHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, listed);
        QCOMPARE(list(bytes), ExtractResult::Done);
        QCOMPARE(lines, QStringList{corruptLine});
        QCOMPARE(members().size(), listed);
    }

    void selfExtractor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("log");
        // The stub repeats the two bytes that open the header in the "header size past the end"
        // row, followed by a size, yet the "plain program" row expects no archive to be found in
        // it.
        const QByteArray stub = "MZ" + QByteArray(3000, '\x60') + "\x60\xEA\x10\x00" + QByteArray(2000, '\0');
        QTest::newRow("archive after the program")
            << stub + arjOf(sample) << int(ExtractResult::Done) << utf8Texts({"a.txt 5", "b.txt 6"}) << QStringList();
        QTest::newRow("plain program") << stub << int(ExtractResult::NotThisFormat) << QStringList() << QStringList();
        // 25000 zero bytes push the archive past the range searched after the stub.
        QTest::newRow("archive beyond the search window")
            << stub + QByteArray(25000, '\0') + arjOf(sample) << int(ExtractResult::NotThisFormat) << QStringList()
            << QStringList();
        // 60 bytes keep the main header and no member; in a program this damage goes unreported.
        QTest::newRow("main header only, then damage: silent")
            << stub + arjOf(sample).left(60) << int(ExtractResult::Done) << QStringList() << QStringList();
        // The cut falls 8 bytes into a.txt's data, after a.txt has been listed, so the damage is
        // logged under a.exe.
        QTest::newRow("damage after a member is told")
            << stub + arjOf(sample).left(arjOf(sample).indexOf("alpha") + 8) << int(ExtractResult::Done)
            << utf8Texts({"a.txt 5"}) << QStringList{QStringLiteral("/d/a.exe is corrupted or not an ARJ archive.")};
        QTest::newRow("tiny file") << QByteArray("MZ") << int(ExtractResult::NotThisFormat) << QStringList()
                                   << QStringList();
    }
    void selfExtractor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, log);
        QCOMPARE(int(list(bytes, QStringLiteral("a.exe"))), result);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, log);
    }

    // arj's own archives, checked against what `arj v` lists.
    void toolMadeArchives_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("archiveComment");
        QTest::addColumn<QString>("memberComment");
        QTest::addColumn<int>("memberCount");
        QTest::addColumn<int>("volumes");
        // -r takes sub recursively and -y answers yes to prompts.
        const QString add = QStringLiteral("arj a -r -y x.arj a.txt sub >/dev/null");
        QTest::newRow("plain") << add << QString() << QString() << 2 << 1;
        // arc.txt becomes the archive comment and mem.txt each member's comment.
        QTest::newRow("comments") << add + QStringLiteral(" && arj c x.arj -y -zarc.txt -jzmem.txt >/dev/null")
                                  << QStringLiteral("Archive words")
                                  << QStringLiteral("Member words") << 2 << 1;
        // -m0 stores without packing and -v20k splits the archive, so the 50000 noise bytes span
        // three files.
        QTest::newRow("numbered volumes")
            << QStringLiteral("arj a -m0 -r -y -v20k x.arj a.txt sub >/dev/null") << QString() << QString() << 2 << 3;
    }
    void toolMadeArchives()
    {
        QFETCH(QString, command);
        QFETCH(QString, archiveComment);
        QFETCH(QString, memberComment);
        QFETCH(int, memberCount);
        QFETCH(int, volumes);
        if (!haveTools({"arj"}))
            QSKIP("Debian's arj is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto write = [&folder](const QString &name, const QByteArray &bytes) {
            return writeFileBytes(folder.filePath(name), bytes);
        };
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        QByteArray noise;
        for (int i = 0; i < 50000; ++i)
            noise += char((i * 7919) >> 3 ^ i * 31);
        QVERIFY(write(QStringLiteral("a.txt"), "hello\n"));
        QVERIFY(write(QStringLiteral("sub/b.bin"), noise));
        QVERIFY(write(QStringLiteral("arc.txt"), "Archive words\n"));
        QVERIFY(write(QStringLiteral("mem.txt"), "Member words\n"));
        const auto run = [&folder](const QString &line) { return shellOutput(folder.path(), line); };
        // The echo runs only if every command succeeded.
        QVERIFY(!run(command + QStringLiteral(" && echo made")).isEmpty());

        int listed = 0;
        // Matches the first volume and any numbered continuations.
        const QStringList archives = QDir(folder.path()).entryList({QStringLiteral("x.*")});
        QCOMPARE(archives.size(), volumes);
        for (const QString &name : archives) {
            // `arj v`: "001) name", then comment lines, then "rev OS original compressed ratio yy-mm-dd
            // hh:mm:ss ...", ending in ">" or "*" for a member that goes on in the next volume.
            QStringList expected;
            QList<QDateTime> stamps;
            const QStringList output = QString::fromLatin1(run(QStringLiteral("arj v ") + name)).split(QLatin1Char('\n'));
            const QRegularExpression entry(QStringLiteral("^\\d{3}\\) (.*)$"));
            const QRegularExpression sizes(
                QStringLiteral("^ *\\d+ \\S+ +(\\d+) +\\d+ [\\d.]+ (\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)"));
            QString member;
            for (const QString &line : output) {
                const QRegularExpressionMatch named = entry.match(line);
                if (named.hasMatch())
                    member = named.captured(1).section(QLatin1Char('/'), -1);
                const QRegularExpressionMatch sized = sizes.match(line);
                // A sizes line counts only after a named line; member is cleared after each sizes
                // line, so a stray one adds nothing.
                if (!sized.hasMatch() || member.isEmpty())
                    continue;
                // A member that continues into the next volume is left out of this volume's
                // expected list.
                if (!line.endsWith(QLatin1Char('>')) && !line.endsWith(QLatin1Char('*'))) {
                    expected << member + QLatin1Char(' ') + sized.captured(1);
                    // arj prints a two-digit year; prefixing "20" lets it parse as 20yy.
                    stamps << QDateTime::fromString(QStringLiteral("20") + sized.captured(2),
                                                    QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                }
                member.clear();
            }
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Each volume is a separate run: lines is cleared here and recordedFile starts a fresh
            // catalogue.
            lines.clear();
            QCOMPARE(list(file.readAll(), name), ExtractResult::Done);
            QCOMPARE(lines, QStringList());
            QCOMPARE(members(), expected);
            for (int i = 0; i < stamps.size(); ++i) {
                const FileRecord &record = catalogue.fileRecords[archive + 1 + quint32(i)];
                QCOMPARE(record.date, stamps[i].date());
                QCOMPARE(record.time, stamps[i].time().msecsSinceStartOfDay());
            }
            QCOMPARE(commentOf(archive), archiveComment);
            // With no member listed, archive + 1 has no record to read.
            if (!expected.isEmpty())
                QCOMPARE(commentOf(archive + 1), memberComment);
            listed += expected.size();
        }
        // The two files written, a.txt and sub/b.bin, must each be counted once across all
        // volumes.
        QCOMPARE(listed, memberCount);
    }

    // The catalogue cannot grow: the lister says so by its name and the walk stops.
    void outOfMemory()
    {
        NoRoomToGrow noRoom;
        // 300 members, each needing a record, which the test expects the catalogue to be unable to
        // hold while noRoom is alive.
        QCOMPARE(list(arjOf(QVector<ArjMember>(300, {"m.txt", "x", QByteArray(), 0, 0, 0}))), ExtractResult::OutOfMemory);
        // Running out of room also requests a stop, so the walk would end.
        QVERIFY(stop.requested());
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in arjadd"));
    }
};

QTEST_GUILESS_MAIN(ArjTest)
#include "tst_arj.moc"
