#include "catalog/textStore.h"

#include <QtTest>

#include <algorithm>
#include <vector>

// The packed names and texts of records: what is set is read back, whatever
// the lengths, the chunk boundaries, replacements and compaction.
class tst_TextStore : public QObject
{
    Q_OBJECT

private slots:
    void namesOfEveryLength_data();
    void namesOfEveryLength();
    void textsBesideTheName();
    void recordsAcrossChunks();
    void textLargerThanAChunk();
    void compactionKeepsEveryText();
    void copiesAreIndependent();
    void resetKeepsTheMemoryNotTheBytes();
    void canonicalBytes_data();
    void canonicalBytes();
};

void tst_TextStore::namesOfEveryLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("report.final.txt");
    QTest::newRow("non-ascii") << QStringLiteral("Größe – 日本語.mp3");
    QTest::newRow("just below the long form") << QString(0xFFFE, QLatin1Char('a'));
    QTest::newRow("at the long form") << QString(0xFFFF, QLatin1Char('b'));
    QTest::newRow("beyond a 16-bit length") << QString(70000, QLatin1Char('c'));
}

void tst_TextStore::namesOfEveryLength()
{
    QFETCH(QString, name);
    TextStore store;
    FileRecord record;
    store.setName(record, name);
    QCOMPARE(store.name(record), name);
    QCOMPARE(QByteArray(store.nameUtf8(record).data(), int(store.nameUtf8(record).size())), name.toUtf8());
    // Texts set after a long name are found behind it.
    store.setText(record, RecordText::comment, QStringLiteral("after"));
    QCOMPARE(store.name(record), name);
    QCOMPARE(store.text(record, RecordText::comment), QStringLiteral("after"));
}

void tst_TextStore::textsBesideTheName()
{
    TextStore store;
    FileRecord record;
    QCOMPARE(store.name(record), QString());
    QCOMPARE(store.text(record, RecordText::extraInfo), QString());

    store.setName(record, QStringLiteral("song.flac"));
    store.setText(record, RecordText::extraInfo, QStringLiteral("44.1 kHz"));
    store.setText(record, RecordText::comment, QStringLiteral("live"));
    store.setText(record, RecordText::category, QStringLiteral("music"));
    QCOMPARE(store.text(record, RecordText::comment), QStringLiteral("live"));
    QCOMPARE(store.text(record, RecordText::category), QStringLiteral("music"));
    QCOMPARE(store.text(record, RecordText::extraInfo), QStringLiteral("44.1 kHz"));
    QCOMPARE(store.extension(record), QStringLiteral("flac"));

    // A new name keeps the texts; a new text keeps the others.
    store.setName(record, QStringLiteral("Song.ogg"));
    store.setText(record, RecordText::category, QString());
    QCOMPARE(store.name(record), QStringLiteral("Song.ogg"));
    QCOMPARE(store.text(record, RecordText::comment), QStringLiteral("live"));
    QCOMPARE(store.text(record, RecordText::category), QString());
    QCOMPARE(store.text(record, RecordText::extraInfo), QStringLiteral("44.1 kHz"));

    FileRecord noDot;
    store.setName(noDot, QStringLiteral("README"));
    QCOMPARE(store.extension(noDot), QString());
}

void tst_TextStore::recordsAcrossChunks()
{
    // About 40 MB of names: several chunks, names ending at their edges.
    TextStore store;
    std::vector<FileRecord> records(40000);
    const auto nameOf = [](int i) { return QString(1000 + i % 97, QChar(u'a' + i % 26)) + QString::number(i); };
    for (int i = 0; i < int(records.size()); ++i) {
        store.setName(records[size_t(i)], nameOf(i));
        if (i % 1000 == 0)
            store.setText(records[size_t(i)], RecordText::comment, QString::number(i));
    }
    QVERIFY(store.usedBytes() > quint64(32) << 20);
    for (int i = 0; i < int(records.size()); ++i) {
        QCOMPARE(store.name(records[size_t(i)]), nameOf(i));
        QCOMPARE(store.text(records[size_t(i)], RecordText::comment), i % 1000 == 0 ? QString::number(i) : QString());
    }
}

void tst_TextStore::textLargerThanAChunk()
{
    TextStore store;
    FileRecord before, large, after;
    store.setName(before, QStringLiteral("before"));
    const QString text(17 << 20, QLatin1Char('x'));
    store.setName(large, QStringLiteral("large"));
    store.setText(large, RecordText::comment, text);
    store.setName(after, QStringLiteral("after"));
    QCOMPARE(store.name(before), QStringLiteral("before"));
    QCOMPARE(store.text(large, RecordText::comment), text);
    QCOMPARE(store.name(after), QStringLiteral("after"));
}

void tst_TextStore::compactionKeepsEveryText()
{
    TextStore store;
    std::vector<FileRecord> records(20000);
    for (size_t i = 0; i < records.size(); ++i)
        store.setName(records[i], QStringLiteral("file %1.txt").arg(i));
    // Every comment replaced ten times: most of the store is old blocks.
    for (int round = 0; round < 10; ++round) {
        for (size_t i = 0; i < records.size(); i += 2)
            store.setText(records[i], RecordText::comment, QStringLiteral("comment %1 of %2").arg(round).arg(i));
    }
    // The last records go away: only the first 15000 count.
    for (size_t i = 15000; i < records.size(); ++i)
        store.release(records[i]);
    const quint64 before = store.usedBytes();
    store.compactIfWasteful(records.data(), 15000);
    QVERIFY2(store.usedBytes() < before, "compaction gave nothing back");
    for (size_t i = 0; i < 15000; ++i) {
        QCOMPARE(store.name(records[i]), QStringLiteral("file %1.txt").arg(i));
        QCOMPARE(store.text(records[i], RecordText::comment),
                 i % 2 == 0 ? QStringLiteral("comment 9 of %1").arg(i) : QString());
    }
    // Nothing is wasted now: a second call changes nothing.
    const quint64 compacted = store.usedBytes();
    const quint64 firstReference = records[0].texts;
    store.compactIfWasteful(records.data(), 15000);
    QCOMPARE(store.usedBytes(), compacted);
    QCOMPARE(records[0].texts, firstReference);
}

void tst_TextStore::copiesAreIndependent()
{
    TextStore store;
    FileRecord record;
    store.setName(record, QStringLiteral("original"));
    const TextStore copy(store);
    FileRecord changed = record;
    store.setName(changed, QStringLiteral("changed"));
    store.clear();
    QCOMPARE(copy.name(record), QStringLiteral("original"));
}

void tst_TextStore::resetKeepsTheMemoryNotTheBytes()
{
    TextStore store;
    FileRecord old, fresh;
    store.setName(old, QStringLiteral("an old name.txt"));
    const char *const chunkStart = store.nameUtf8(old).data();
    store.setText(old, RecordText::comment, QStringLiteral("an old comment"));
    const quint64 written = store.usedBytes();
    store.reset();
    QCOMPARE(store.usedBytes(), 0u);
    // The kept chunk holds nothing of the old blocks: a fresh store's shows none either.
    QVERIFY(std::all_of(chunkStart, chunkStart + written, [](char byte) { return byte == 0; }));
    store.setName(fresh, QStringLiteral("new"));
    QCOMPARE(store.nameUtf8(fresh).data(), chunkStart);
    QCOMPARE(store.name(fresh), QStringLiteral("new"));
    QCOMPARE(store.text(fresh, RecordText::comment), QString());
    QCOMPARE(store.usedBytes(), 3u);
}

void tst_TextStore::canonicalBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QByteArray("plain name.txt");
    QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9");
    QTest::newRow("invalid sequence") << QByteArray("bad\xFF\xFEname");
    QTest::newRow("cut sequence") << QByteArray("cut\xE6\x97");
    QTest::newRow("zero byte") << QByteArray("before\0after", 12);
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFmarked");
}

void tst_TextStore::canonicalBytes()
{
    QFETCH(QByteArray, bytes);
    QByteArray scratch;
    const std::string_view canonical = canonicalUtf8({bytes.constData(), size_t(bytes.size())}, scratch);
    // What a text made from the bytes gives back, as the file's texts were always read.
    QCOMPARE(QByteArray(canonical.data(), int(canonical.size())), QString::fromUtf8(bytes).toUtf8());
}

QTEST_GUILESS_MAIN(tst_TextStore)
#include "tst_textStore.moc"
