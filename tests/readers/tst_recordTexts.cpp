// Field readers of file formats and the setters that put file texts into records.

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/fileRecord.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "readers/extractionFields.h"
#include "readers/readerContract.h"
#include "readers/recordTexts.h"
#include "scriptedHost.h"

#include <QBuffer>
#include <QtTest>

namespace {

// Bytes as a reader gets them: through a buffered input.
struct Bytes
{
    // The buffer is declared before the stream, so it is built first and destroyed last, and the
    // stream always holds the address of a live device.
    QBuffer buffer;
    InputStream in{&buffer};
    explicit Bytes(const QByteArray &data)
    {
        // The data is set before the device is opened read-only, so every reader starts at the
        // first byte.
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
    }
};

// Makes a record named NOTES.ZIP, the name the conflict message quotes. An empty comment leaves
// the record with no text and no hasComment flag, like a record that has not been read yet.
FileRecord recordWithComment(const QString &comment)
{
    FileRecord record;
    catalogue.texts.setName(record, QStringLiteral("NOTES.ZIP"));
    if (!comment.isEmpty()) {
        catalogue.texts.setText(record, RecordText::comment, comment);
        record.flags |= FileRecord::hasComment;
    }
    return record;
}

QString commentOf(const FileRecord &record)
{
    return catalogue.texts.text(record, RecordText::comment);
}

} // namespace

class RecordTextsTest : public QObject
{
    Q_OBJECT

private slots:
    // The core options go back to their defaults before every test, so no test sees options left
    // by another.
    void init() { setCoreOptionDefaults(); }

    void integers()
    {
        // Eleven bytes: two four-byte integers, one two-byte integer, then a single 0x07 byte that
        // cannot fill a two-byte or four-byte value.
        Bytes bytes(QByteArray("\x01\x02\x03\x04\x01\x02\x03\x04\x01\x02\x07", 11));
        InputStream &in = bytes.in;
        // The same bytes 01 02 03 04 give 0x04030201 when read little-endian and 0x01020304 when
        // read big-endian.
        QCOMPARE(readInt32LE(in), std::optional<quint32>(0x04030201u));
        QCOMPARE(readInt32BE(in), std::optional<quint32>(0x01020304u));
        QCOMPARE(readInt16LE(in), std::optional<quint16>(0x0201));
        // One byte left: the end is reported, not read as -1.
        QVERIFY(!readInt16LE(in));
        // Whether or not the failed two-byte read used up the last byte, a four-byte read must
        // also report the end.
        QVERIFY(!readInt32LE(in));
    }

    void zeroTerminated()
    {
        Bytes bytes(QByteArray("abc\0defghij", 11));
        InputStream &in = bytes.in;
        // The read stops at the zero byte and consumes it, so the next read starts at d.
        QCOMPARE(readZString(in, 10), std::optional<QByteArray>("abc"));
        // A limit of 4 returns only three characters and leaves g unread, since the next read
        // begins with g.
        QCOMPARE(readZString(in, 4), std::optional<QByteArray>("def"));
        // The last string has no terminator, so the end of the data ends it.
        QCOMPARE(readZString(in, 10), std::optional<QByteArray>("ghij"));
        // With no bytes left, the reader returns no value instead of an empty string.
        QVERIFY(!readZString(in, 10));
    }

    void textLines()
    {
        // The line ends cover CRLF, a line feed followed by a carriage return, and two line feeds
        // in a row.
        Bytes bytes(QByteArray("one\r\ntwo\n\rthree\n\nfour"));
        InputStream &in = bytes.in;
        QCOMPARE(readTextLine(in, 80), std::optional<QByteArray>("one"));
        // The pair \n\r counts as one line end, because the next line read is three and not an
        // empty line.
        QCOMPARE(readTextLine(in, 80), std::optional<QByteArray>("two"));
        QCOMPARE(readTextLine(in, 80), std::optional<QByteArray>("three"));
        // The empty line between the two line feeds is skipped, and the last line is returned
        // without any line end.
        QCOMPARE(readTextLine(in, 80), std::optional<QByteArray>("four"));
        QVERIFY(!readTextLine(in, 80));
    }

    void commentIntoEmptyRecord()
    {
        ScriptedHost host;
        ExtractionContext context(catalogue);
        FileRecord record = recordWithComment(QString());
        // The leading and trailing spaces are trimmed, the CRLF becomes one space, and the bytes
        // are decoded as UTF-8.
        setRecordComment(context, QByteArray("  Best\r\nof \xC3\xA9t\xC3\xA9  "), record);
        QCOMPARE(commentOf(record), QString::fromUtf8("Best of \xC3\xA9t\xC3\xA9"));
        QVERIFY(record.flags & FileRecord::hasComment);
        // A record with no comment has nothing to conflict with, so the host gets no message.
        QVERIFY(host.messages.isEmpty());
    }

    void commentCutOnCharacters()
    {
        ExtractionContext context(catalogue);
        // The limit counts bytes. ab plus the two-byte character after it would need four bytes,
        // so the cut falls before that character and not inside it.
        context.settings.commentLength = 3;
        FileRecord record = recordWithComment(QString());
        setRecordComment(context, QByteArray("ab\xC3\xA9z"), record);
        QCOMPARE(commentOf(record), QStringLiteral("ab"));
    }

    void blankCommentChangesNothing()
    {
        ScriptedHost host;
        ExtractionContext context(catalogue);
        FileRecord record = recordWithComment(QStringLiteral("kept"));
        // A comment of only spaces and line breaks counts as no comment, so the comment already in
        // the record stays.
        setRecordComment(context, QByteArray(" \r\n  \n"), record);
        QCOMPARE(commentOf(record), QStringLiteral("kept"));
        // A new comment equal to the one already stored causes no conflict, because the host gets
        // no message.
        setRecordComment(context, QByteArray("kept"), record);
        QVERIFY(host.messages.isEmpty());
    }

    void conflicts_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("alwaysAfter");
        // Answer 0 keeps the old comment and 1 takes the new one. Answer 2 clears both, 3 takes
        // the new one and sets newCommentsWin for later conflicts, and 4 clears both and requests
        // a stop.
        QTest::newRow("use 1") << 0 << "old" << false << false;
        QTest::newRow("use 2") << 1 << "new" << false << false;
        QTest::newRow("discard both") << 2 << "" << false << false;
        QTest::newRow("stop asking") << 3 << "new" << false << true;
        QTest::newRow("stop indexing") << 4 << "" << true << false;
    }
    void conflicts()
    {
        QFETCH(int, answer);
        QFETCH(QString, comment);
        QFETCH(bool, stopped);
        QFETCH(bool, alwaysAfter);
        ScriptedHost host;
        // The scripted host gives this answer to the single question that is asked.
        host.answers.enqueue(answer);
        StopToken stop;
        ExtractionContext context(catalogue);
        // The stop token is attached so the effect of answer 4 can be checked through
        // stop.requested().
        context.stopToken = &stop;
        FileRecord record = recordWithComment(QStringLiteral("old"));
        // The new comment has padding and a CRLF, yet it shows in the message as plain new.
        setRecordComment(context, QByteArray("  new\r\n   "), record);
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text, QStringLiteral("There are two possible comments for NOTES.ZIP"));
        // The choices, the second as the record would take it.
        QCOMPARE(host.messages[0].informativeText, QStringLiteral("1. old\n2. new"));
        QCOMPARE(commentOf(record), comment);
        QCOMPARE(bool(record.flags & FileRecord::hasComment), !comment.isEmpty());
        QCOMPARE(stop.requested(), stopped);
        QCOMPARE(context.settings.newCommentsWin, alwaysAfter);
    }

    void extraInfo()
    {
        ExtractionContext context(catalogue);
        context.settings.extraInfoLength = 10;
        FileRecord record;
        setRecordExtraInfo(context, QByteArray("640 x 480\r\n, 256 colours"), record);
        // The line break became a space, the cut fell after it and the space went.
        QCOMPARE(catalogue.texts.text(record, RecordText::extraInfo), QStringLiteral("640 x 480"));
        QVERIFY(record.flags & FileRecord::hasExtraInfo);
        setRecordExtraInfo(context, QStringLiteral(" a\t\tb\nc "), record);
        QCOMPARE(catalogue.texts.text(record, RecordText::extraInfo), QStringLiteral("a b c"));
        setRecordExtraInfo(context, QStringLiteral("  \n "), record);
        QCOMPARE(catalogue.texts.text(record, RecordText::extraInfo), QStringLiteral("a b c"));
    }
};

QTEST_GUILESS_MAIN(RecordTextsTest)
#include "tst_recordTexts.moc"
