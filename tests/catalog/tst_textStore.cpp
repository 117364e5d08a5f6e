/*
 * Tests a store that packs record names and texts into chunked memory, and two UTF-8 helpers that
 * decide whether bytes survive Qt's decoding unchanged. The store slots set values through a
 * TextStore on FileRecord values passed by reference and read them back, across length forms,
 * chunk edges, replacement, release, compaction, copying and reset. The helper slots compare
 * canonicalUtf8 and keepsCanonicalUtf8 with a QString round trip, first on listed edge cases, then
 * on 200000 random or damaged byte strings.
 */
#include "byteView.h"
#include "catalog/store/textStore.h"

#include <QtTest>

#include <algorithm>
#include <random>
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
    void keptOnlyWhenQtKeepsThem();
};

void tst_TextStore::namesOfEveryLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("report.final.txt");
    QTest::newRow("non-ascii") << QStringLiteral("Größe – 日本語.mp3");
    // Lengths 65534, 65535 and 70000 sit just below, at and above the largest value a 16-bit
    // length holds, so each length form the store may use is exercised.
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
    // The view from nameUtf8 is compared byte for byte with the name's UTF-8, so the store holds
    // the name in that encoding rather than as UTF-16.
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
    // The extension is the part after the dot; the README case below shows a name without a dot
    // gives an empty extension.
    QCOMPARE(store.extension(record), QStringLiteral("flac"));

    // A new name keeps the texts; a new text keeps the others.
    store.setName(record, QStringLiteral("Song.ogg"));
    // Setting an empty text clears that slot, read back as a null QString, while the comment and
    // extraInfo stay readable.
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
    // Each name is 1000 to 1096 copies of one letter plus its index, so lengths vary and names end
    // at many offsets; for example i = 100 gives 1003 'w' characters then "100".
    const auto nameOf = [](int i) { return QString(1000 + i % 97, QChar(u'a' + i % 26)) + QString::number(i); };
    for (int i = 0; i < int(records.size()); ++i) {
        store.setName(records[size_t(i)], nameOf(i));
        if (i % 1000 == 0)
            store.setText(records[size_t(i)], RecordText::comment, QString::number(i));
    }
    // 32 << 20 is 33,554,432 bytes; the names average about 1050 bytes, so 40000 of them pass that
    // bound and must span more than one chunk.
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
    // 17 << 20 is 17,825,792 one-byte characters; names set before and after it must still read
    // back intact.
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
        // Only even records get comments, so the odd ones are expected to read back empty after
        // compaction.
        for (size_t i = 0; i < records.size(); i += 2)
            store.setText(records[i], RecordText::comment, QStringLiteral("comment %1 of %2").arg(round).arg(i));
    }
    // The last records go away: only the first 15000 count.
    for (size_t i = 15000; i < records.size(); ++i)
        store.release(records[i]);
    const quint64 before = store.usedBytes();
    // Only the first 15000 records are handed over, so the released ones and the replaced comments
    // are the waste that compaction can drop.
    store.compactIfWasteful(records.data(), 15000);
    QVERIFY2(store.usedBytes() < before, "compaction gave nothing back");
    for (size_t i = 0; i < 15000; ++i) {
        QCOMPARE(store.name(records[i]), QStringLiteral("file %1.txt").arg(i));
        QCOMPARE(store.text(records[i], RecordText::comment),
                 i % 2 == 0 ? QStringLiteral("comment 9 of %1").arg(i) : QString());
    }
    // Nothing is wasted now: a second call changes nothing.
    const quint64 compacted = store.usedBytes();
    // The texts reference of a record is kept to show that a second compaction with nothing to
    // reclaim moves no block.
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
    // The record is copied so that renaming it changes the store's blocks without touching the
    // reference the copied store is asked about.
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
    // The address of the first name is taken as the start of the store's first chunk, which reset
    // is expected to keep.
    const char *const chunkStart = store.nameUtf8(old).data();
    store.setText(old, RecordText::comment, QStringLiteral("an old comment"));
    const quint64 written = store.usedBytes();
    store.reset();
    QCOMPARE(store.usedBytes(), 0u);
    // The kept chunk holds nothing of the old blocks: a fresh store's shows none either.
    QVERIFY(std::all_of(chunkStart, chunkStart + written, [](char byte) { return byte == 0; }));
    store.setName(fresh, QStringLiteral("new"));
    // The next name lands at the same address, so the chunk was reused rather than freed and
    // allocated again.
    QCOMPARE(store.nameUtf8(fresh).data(), chunkStart);
    QCOMPARE(store.name(fresh), QStringLiteral("new"));
    QCOMPARE(store.text(fresh, RecordText::comment), QString());
    // The store counts the three bytes of "new" and nothing for the cleared comment.
    QCOMPARE(store.usedBytes(), 3u);
}

namespace {

QByteArray qtRoundTrip(const QByteArray &bytes)
{
    // QString::fromUtf8 decodes invalid sequences as replacement characters, so any byte string it
    // does not hand back unchanged differs from this result.
    return QString::fromUtf8(bytes).toUtf8();
}

} // namespace

void tst_TextStore::canonicalBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii") << QByteArray("plain name.txt");
    // A pure ASCII run longer than eight bytes checks the case where bytes are examined several at
    // a time.
    QTest::newRow("ascii longer than a word") << QByteArray("a plain name of several words.txt");
    QTest::newRow("2 bytes") << QByteArray("caf\xC3\xA9");
    QTest::newRow("2 bytes, lowest") << QByteArray("\xC2\x80");
    QTest::newRow("3 bytes") << QByteArray("\xE6\x97\xA5\xE6\x9C\xAC.txt");
    QTest::newRow("3 bytes, lowest") << QByteArray("\xE0\xA0\x80");
    QTest::newRow("3 bytes, below the surrogates") << QByteArray("\xED\x9F\xBF");
    QTest::newRow("3 bytes, above the surrogates") << QByteArray("\xEE\x80\x80");
    QTest::newRow("4 bytes") << QByteArray("smile \xF0\x9F\x98\x80 after a word");
    QTest::newRow("4 bytes, lowest") << QByteArray("\xF0\x90\x80\x80");
    QTest::newRow("4 bytes, U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF");
    QTest::newRow("non-character U+FFFE") << QByteArray("\xEF\xBF\xBE");
    QTest::newRow("non-character U+FFFF") << QByteArray("\xEF\xBF\xBF");
    QTest::newRow("non-character U+FDD0") << QByteArray("\xEF\xB7\x90");
    QTest::newRow("non-character U+1FFFE") << QByteArray("\xF0\x9F\xBF\xBE");
    QTest::newRow("replacement character") << QByteArray("\xEF\xBF\xBD");
    QTest::newRow("byte order mark after the start") << QByteArray("a\xEF\xBB\xBF");
    QTest::newRow("byte order mark at the start") << QByteArray("\xEF\xBB\xBFmarked");
    QTest::newRow("byte order mark alone") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("invalid sequence") << QByteArray("bad\xFF\xFEname");
    QTest::newRow("overlong 2 bytes") << QByteArray("\xC0\x80");
    QTest::newRow("overlong 2 bytes, highest") << QByteArray("\xC1\xBF");
    QTest::newRow("overlong 3 bytes") << QByteArray("\xE0\x9F\xBF");
    QTest::newRow("overlong 4 bytes") << QByteArray("\xF0\x8F\xBF\xBF");
    QTest::newRow("high surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("low surrogate") << QByteArray("\xED\xBF\xBF");
    QTest::newRow("surrogate pair") << QByteArray("\xED\xA0\xBD\xED\xB8\x80");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("lead byte F5") << QByteArray("\xF5\x80\x80\x80");
    QTest::newRow("5-byte form") << QByteArray("\xF8\x88\x80\x80\x80");
    QTest::newRow("6-byte form") << QByteArray("\xFC\x84\x80\x80\x80\x80");
    QTest::newRow("lone continuation") << QByteArray("a\x80");
    // The literal is split because "\xC3a" would be read as one hex escape swallowing the 'a'.
    QTest::newRow("lead before ascii") << QByteArray("\xC3" "a");
    QTest::newRow("cut 2 bytes") << QByteArray("cut\xC3");
    QTest::newRow("cut 3 bytes") << QByteArray("cut\xE6\x97");
    QTest::newRow("cut 4 bytes") << QByteArray("cut\xF0\x9F\x98");
    // The length is given because the literal would otherwise stop at the zero byte.
    QTest::newRow("zero byte") << QByteArray("before\0after", 12);
    // "eight by" is eight bytes, so the zero byte falls just past a full eight-byte group.
    QTest::newRow("zero byte after a word") << QByteArray("eight by\0", 9);
    QTest::newRow("zero byte after utf-8") << QByteArray("caf\xC3\xA9\0", 6);
}

// What a text made from the bytes gives back, as the file's texts were always
// read; the check says the bytes stay exactly when they do.
void tst_TextStore::canonicalBytes()
{
    QFETCH(QByteArray, bytes);
    QByteArray scratch;
    // scratch is declared before the call and outlives the returned view, which canonicalUtf8 is
    // given as somewhere to write its result.
    const std::string_view canonical = canonicalUtf8(viewOf(bytes), scratch);
    QCOMPARE(QByteArray(canonical.data(), int(canonical.size())), qtRoundTrip(bytes));
    // The check must say true exactly when the round trip returns the input byte for byte.
    QCOMPARE(keepsCanonicalUtf8(viewOf(bytes)), qtRoundTrip(bytes) == bytes);
}

// Over random bytes and damaged UTF-8: whatever the check keeps, Qt keeps.
void tst_TextStore::keptOnlyWhenQtKeepsThem()
{
    // A fixed seed makes every run draw the same 200000 inputs, so a failure can be repeated.
    std::mt19937 random(30);
    const auto below = [&random](quint32 bound) { return quint32(random() % bound); };
    // Code points near the edges of each sequence length and of the surrogates.
    const char32_t edges[] = {0x1, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFEFF, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    int kept = 0;
    for (int round = 0; round < 200000; ++round) {
        QByteArray bytes;
        // One round in four is up to eleven bytes of pure noise; the rest start from valid UTF-8.
        if (round % 4 == 0) {
            for (quint32 i = below(12); i > 0; --i)
                bytes.append(char(below(256)));
        } else {
            QString text;
            for (quint32 i = below(8); i > 0; --i) {
                // One point in three comes from the edge list; the others are drawn uniformly from
                // 1 to 0x10FFFF.
                char32_t point = below(3) == 0 ? edges[below(std::size(edges))] : 1 + below(0x10FFFF);
                // Surrogate values cannot stand alone in a QString built from one UCS-4 point, so
                // they are swapped for U+FFFD before encoding.
                if (point >= 0xD800 && point < 0xE000)
                    point = 0xFFFD;
                text += QString::fromUcs4(&point, 1);
            }
            bytes = text.toUtf8();
            // Damage: a byte changed, cut off, or put in.
            for (quint32 i = below(3); i > 0 && !bytes.isEmpty(); --i) {
                const int at = int(below(quint32(bytes.size())));
                switch (below(3)) {
                case 0: bytes[at] = char(below(256)); break;
                case 1: bytes.truncate(at); break;
                // The inserted byte always has its high bit set, from 0x80 to 0xFF, so it is a
                // stray continuation or lead byte.
                default: bytes.insert(at, char(0x80 | below(0x80))); break;
                }
            }
        }
        if (!keepsCanonicalUtf8(viewOf(bytes)))
            continue;
        ++kept;
        // The message prints the failing bytes in hex so the case can be rebuilt.
        QVERIFY2(qtRoundTrip(bytes) == bytes, bytes.toHex(' ').constData());
    }
    // More than a quarter of the rounds must be kept, so the check cannot pass by rejecting almost
    // everything.
    QVERIFY(kept > 50000);
}

// The test runs with a QCoreApplication, as no widgets are involved.
QTEST_GUILESS_MAIN(tst_TextStore)
#include "tst_textStore.moc"
