// The ZOO lister over archives assembled by the test (Debian has no ZOO
// writer): members, deleted entries, archive and member comments, comments
// added at the end of the file, entry chains that go backwards or loop, and
// truncated copies.

#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "noRoomToGrow.h"
#include "archiveListingTest.h"
#include "readerRun.h"
#include "readers/readerKit.h"
#include "readers/readerTable.h"

#include <QtTest>


namespace {

// Checks the ZOO lister against archives built byte by byte here. zooOf lays out a header, one
// entry per member followed by its data, a closing entry, and then every comment at the end. The
// odd-archive rows patch single fields of that layout, finding them through the fixed headerSize
// and entrySize. ZooTest lists through listArchive and compares members, comments, reported lines,
// and each member's date and time against the DOS words below.
const QString corruptLine = QStringLiteral("/d/a.zoo is corrupted or not a ZOO archive.");
// 1999-03-04 05:06:08 as DOS words.
constexpr quint16 dosTime = 5 << 11 | 6 << 5 | 4;
// DOS dates count years from 1980 (19 gives 1999) and store seconds halved (4 gives 8).
constexpr quint16 dosDate = 19 << 9 | 3 << 5 | 4;
constexpr quint32 zooTag = 0xFDC4A7DC;
// Sizes of the header and of each entry as built here; the Q_ASSERTs in entry and zooOf keep the
// builders to them.
constexpr int headerSize = 42;
constexpr int entrySize = 51;

struct ZooMember
{
    QByteArray name;
    QByteArray data;
    QByteArray comment;
    bool deleted = false;
};

QByteArray entry(quint32 next, quint32 data, const ZooMember &m, quint32 commentAt)
{
    // The name is cut or zero-padded to exactly 13 bytes, so a 13-character name leaves no
    // terminator; the "name field cut at 12" row shows the lister keeps 12.
    QByteArray name = m.name.left(13);
    name.append(13 - name.size(), '\0');
    QByteArray bytes = le32(zooTag) + char(1) + char(0) + le32(next) + le32(data) + le16(dosDate) + le16(dosTime)
                       + le16(0x1234) + le32(quint32(m.data.size() * 2)) + le32(quint32(m.data.size())) + char(2)
                       + char(0) + char(m.deleted ? 1 : 0) + char(0) + le32(commentAt)
                       + le16(m.comment.size()) + name;
    Q_ASSERT(bytes.size() == entrySize);
    return bytes;
}

// Sizes: packed as the data, twice that unpacked.
// Header, entries each followed by its data, the closing entry, and then the
// comments, as an archiver leaves them when comments are added later.
QByteArray zooOf(const QVector<ZooMember> &members, const QByteArray &archiveComment = {})
{
    // end becomes the offset of the closing entry, and comments start after it, the archive
    // comment first. With sample: 42 + 56 + 53 + 53 = 204, so comments begin at 255, and the
    // 13-byte "Archive words" puts the first member comment at 268.
    quint32 end = headerSize;
    for (const ZooMember &m : members)
        end += entrySize + quint32(m.data.size());
    quint32 commentAt = end + entrySize;
    // Offset 0 stands for no archive comment.
    const quint32 archiveCommentAt = archiveComment.isEmpty() ? 0 : commentAt;
    commentAt += quint32(archiveComment.size());
    QByteArray body;
    QByteArray comments = archiveComment;
    quint32 at = headerSize;
    for (const ZooMember &m : members) {
        const quint32 next = at + entrySize + quint32(m.data.size());
        // Members without a comment get offset 0 and leave commentAt alone, so the comments stay
        // packed in member order.
        body += entry(next, at + entrySize, m, m.comment.isEmpty() ? 0 : commentAt) + m.data;
        commentAt += quint32(m.comment.size());
        comments += m.comment;
        at = next;
    }
    // The closing entry has zero next and data offsets and an empty name.
    body += entry(0, 0, {{}, {}, {}}, 0);
    QByteArray text("ZOO 2.10 Archive.\x1A");
    // Padding to 20 bytes puts the tag at offset 20, which the "wrong archive tag" row patches.
    text.append(20 - text.size(), '\0');
    // After the tag come the first entry's offset at 24, its negation, three single bytes, then
    // the archive comment's offset at 35 and its length; the odd-archive rows patch 24 and 35.
    const QByteArray header = text + le32(zooTag) + le32(headerSize) + le32(quint32(-headerSize)) + char(2) + char(0)
                              + char(1) + le32(archiveCommentAt) + le16(archiveComment.size()) + char(0);
    Q_ASSERT(header.size() == headerSize);
    return header + body + comments;
}

const QVector<ZooMember> sample{{"read.me", "12345", "About reading"}, {"gone.txt", "xx", {}, true},
                                {"tool.exe", "MZ", "The tool"}};

} // namespace

class ZooTest : public ArchiveListingTest
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes, int flags = 7)
    {
        // Flags default to 7, which lists both kinds of comment.
        return listArchive(FileTypeId::Zoo, bytes, QStringLiteral("a.zoo"), flags);
    }

    QStringList comments() const
    {
        QStringList found;
        // Starts at the archive's own record, so the first string is the archive comment and the
        // rest are the members'.
        for (quint32 i = archive; i < catalogue.fileRecordCount; ++i)
            found << catalogue.texts.text(catalogue.fileRecords[i], RecordText::comment);
        return found;
    }

private slots:
    // Members are listed whatever the flags; comments follow flags 2 and 4.
    void listsMembers_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("expected");
        const QString archiveWords = QStringLiteral("Archive words");
        QTest::newRow("all") << 7 << QStringList{archiveWords, QStringLiteral("About reading"),
                                                 QStringLiteral("The tool")};
        QTest::newRow("archive comment only") << 2 << QStringList{archiveWords, QString(), QString()};
        QTest::newRow("member comments only")
            << 4 << QStringList{QString(), QStringLiteral("About reading"), QStringLiteral("The tool")};
        QTest::newRow("no comments") << 0 << QStringList{QString(), QString(), QString()};
    }
    void listsMembers()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, expected);
        QCOMPARE(list(zooOf(sample, "Archive words"), flags), ExtractResult::Done);
        QCOMPARE(lines, QStringList());
        QCOMPARE(members(), utf8Texts({"read.me 10", "tool.exe 4"}));
        QCOMPARE(comments(), expected);
        for (quint32 i = archive + 1; i < catalogue.fileRecordCount; ++i) {
            QCOMPARE(catalogue.fileRecords[i].date, QDate(1999, 3, 4));
            QCOMPARE(catalogue.fileRecords[i].time, QTime(5, 6, 8).msecsSinceStartOfDay());
        }
    }

    void oddArchives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("corrupt");
        const QByteArray plain = zooOf({{"a.txt", "aaa", {}}, {"b.txt", "b", {}}});
        // Offset of b.txt's entry: 42 header bytes, a.txt's 51-byte entry and its 3 data bytes, 96
        // in all.
        const int second = headerSize + entrySize + 3;
        QTest::newRow("empty archive") << zooOf({}) << QStringList() << false;
        QTest::newRow("name field cut at 12") << zooOf({{"abcdefgh.txtx", "x", {}}}) << utf8Texts({"abcdefgh.txt 2"}) << false;
        QTest::newRow("wrong archive tag") << QByteArray(plain).replace(20, 1, "X") << QStringList() << true;
        QTest::newRow("wrong entry tag") << QByteArray(plain).replace(second, 1, "X") << utf8Texts({"a.txt 6"}) << true;
        // second + 6 is the second entry's next-offset field; pointing it at itself or backwards
        // must stop the walk after both entries are listed.
        QTest::newRow("entry pointing at itself")
            << QByteArray(plain).replace(second + 6, 4, le32(quint32(second))) << utf8Texts({"a.txt 6", "b.txt 2"}) << true;
        QTest::newRow("entry pointing backwards")
            << QByteArray(plain).replace(second + 6, 4, le32(headerSize)) << utf8Texts({"a.txt 6", "b.txt 2"}) << true;
        QTest::newRow("first entry inside the header")
            << QByteArray(plain).replace(24, 4, le32(4)) << QStringList() << true;
        QTest::newRow("archive comment inside the header")
            << QByteArray(plain).replace(35, 6, le32(8) + le16(3)) << QStringList() << true;
        // headerSize + 32 is the first entry's comment offset, followed by its length.
        QTest::newRow("member comment past the end")
            << QByteArray(plain).replace(headerSize + 32, 6, le32(5000) + le16(3)) << QStringList() << true;
        // headerSize + 6 is the first entry's next-offset field, sent far past the end.
        QTest::newRow("entry past the end")
            << QByteArray(plain).replace(headerSize + 6, 4, le32(0x7FFFFFF0)) << utf8Texts({"a.txt 6"}) << true;
    }
    void oddArchives()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QFETCH(bool, corrupt);
        QCOMPARE(list(bytes), corrupt ? ExtractResult::Corrupt : ExtractResult::Done);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, corrupt ? QStringList{corruptLine} : QStringList());
    }

    void truncatedCopies()
    {
        const QByteArray whole = zooOf(sample, "Archive words");
        for (int cut = 0; cut < whole.size(); ++cut) {
            // Cleared so that each cut is checked on its own.
            lines.clear();
            QCOMPARE(list(whole.left(cut)), ExtractResult::Corrupt);
            QCOMPARE(lines, QStringList{corruptLine});
        }
    }

    // The catalogue cannot grow: the lister says so by its name and the walk stops.
    void outOfMemory()
    {
        NoRoomToGrow noRoom;
        // 300 identical members give the listing many records to add; it must end with OutOfMemory
        // and a stop request.
        QCOMPARE(list(zooOf(QVector<ZooMember>(300, {"m.txt", "x", QByteArray()}))), ExtractResult::OutOfMemory);
        QVERIFY(stop.requested());
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in zooadd"));
    }
};

QTEST_GUILESS_MAIN(ZooTest)
#include "tst_zoo.moc"
