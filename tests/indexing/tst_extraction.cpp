// The extraction dispatcher, the prompt, the opener and the member records.

#include "../catalog/catalogBuilder.h"
#include "catalog/programCatalogue.h"
#include "catalog/stopToken.h"
#include "catalog/fileTypeTable.h"
#include "catalog/optionValues.h"
#include "indexing/extraction.h"
#include "platform/availableMemory.h"
#include "scriptedHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives the extraction dispatcher extractFileInfo with fake readers placed in the global
// fileInfoReaders table, and tests askBeforeExtracting, openForExtraction and addMemberRecord on
// their own. fakeReader and failingProbe add each call to the shared `calls` list, and fakeReader
// returns the scripted `results` in order. A test can therefore script a chain of outcomes and
// check which reader got which name, flags and record. init and cleanup empty the reader table and
// these lists around each test, and cleanup also drops any available-memory override. fileRecord
// starts a fresh volume through catalogBuilder and returns the record number of the one file it
// adds.
struct Call
{
    QString name;
    int flags;
    quint32 record;
};
QList<Call> calls;
QList<ExtractResult> results; // taken in order; Done when empty

// Records the call, then returns the next scripted result. Once the list is used up, it returns
// Done.
ExtractResult fakeReader(ExtractionContext &, const QString &, const QString &name, int flags, quint32 record)
{
    calls.append({name, flags, record});
    return results.isEmpty() ? ExtractResult::Done : results.takeFirst();
}

// A probe that lists two members and then decides the file is not its kind.
ExtractResult failingProbe(ExtractionContext &context, const QString &, const QString &name, int flags,
                           quint32 record)
{
    // Adds two members under the archive's record before reporting NotThisFormat.
    // selfExtractingChain checks that they are removed.
    calls.append({name, flags, record});
    addMemberRecord(context, "arcadd", record, "junk1", MemberNameForm::PlainBytes, 1, QDate(), -1);
    addMemberRecord(context, "arcadd", record, "junk2", MemberNameForm::PlainBytes, 1, QDate(), -1);
    return ExtractResult::NotThisFormat;
}

// Slots of fileInfoReaders (and, for zipType, fileTypeTable) that the tests fill.
constexpr int zipType = 14;
constexpr int arcProbe = 45;
constexpr int zipProbe = 48;

quint32 fileRecord(const QString &name, quint64 size = 100)
{
    // Each call begins a new volume, so the record returned is that volume's only file.
    catalogBuilder::beginVolume(QStringLiteral("Disk"));
    const quint32 record = catalogBuilder::addFile(name, 0, size);
    return record;
}

} // namespace

class ExtractionTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        catalogBuilder::resetWithSmallCapacities();
        // Restarts the catalogue after the reset, so each test's records start from a known state.
        catalogBuilder::start();
        // Empties every reader slot, so no reader from an earlier test is called.
        fileInfoReaders.fill(nullptr);
        calls.clear();
        results.clear();
    }
    void cleanup()
    {
        fileInfoReaders.fill(nullptr);
        // Undoes memberOutOfMemory's zero-memory override for the tests that follow.
        setAvailableMemoryOverride(std::nullopt);
    }

    void filesNotRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<int>("mode");
        // None of these reaches a reader: an empty file, a name without an extension, a name
        // ending in a dot, and extraction mode 0.
        QTest::newRow("empty file") << "a.zip" << quint64(0) << 1;
        QTest::newRow("no dot") << "ZIP" << quint64(10) << 1;
        QTest::newRow("final dot") << "archive." << quint64(10) << 1;
        QTest::newRow("extraction off") << "a.zip" << quint64(10) << 0;
    }
    void filesNotRead()
    {
        QFETCH(QString, name);
        QFETCH(quint64, size);
        QFETCH(int, mode);
        fileInfoReaders[zipType] = fakeReader;
        ExtractionContext context;
        context.mode = mode;
        extractFileInfo(context, QStringLiteral("/d/"), fileRecord(name, size));
        QVERIFY(calls.isEmpty());
    }

    void flagsByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("passed"); // -1: not called
        // Mode 1 passes the file type's own options (5 here), and calls nothing when they are 0.
        // Mode 2 passes 7 whatever the options are.
        QTest::newRow("configured") << 1 << 5 << 5;
        QTest::newRow("configured off") << 1 << 0 << -1;
        QTest::newRow("all") << 2 << 0 << 7;
    }
    void flagsByMode()
    {
        QFETCH(int, mode);
        QFETCH(int, options);
        QFETCH(int, passed);
        // The type table is global. It is restored before the checks, so a failed compare cannot
        // leave it changed.
        const int saved = fileTypeTable[zipType].options;
        fileTypeTable[zipType].options = options;
        fileInfoReaders[zipType] = fakeReader;
        ExtractionContext context;
        context.mode = mode;
        // A mixed-case extension still selects the zipType reader, and the name reaches it
        // unchanged.
        const quint32 record = fileRecord(QStringLiteral("Archive.Zip"));
        extractFileInfo(context, QStringLiteral("/d/"), record);
        fileTypeTable[zipType].options = saved;
        QCOMPARE(calls.size(), passed < 0 ? 0 : 1);
        if (passed >= 0) {
            QCOMPARE(calls[0].flags, passed);
            QCOMPARE(calls[0].record, record);
            QCOMPARE(calls[0].name, QStringLiteral("Archive.Zip"));
        }
    }

    void selfExtractingChain()
    {
        fileInfoReaders[arcProbe] = failingProbe;
        fileInfoReaders[zipProbe] = fakeReader;
        ExtractionContext context;
        context.mode = 2;
        const quint32 record = fileRecord(QStringLiteral("SETUP.EXE"));
        // Members add records, so comparing against realFileCount before the call shows whether
        // any were left behind.
        const quint32 realBefore = catalogue.realFileCount;
        extractFileInfo(context, QStringLiteral("/d/"), record);
        QCOMPARE(calls.size(), 2);
        // The failed probe's members are gone before the next probe runs.
        QCOMPARE(calls[1].record, record);
        // Only the EXE's own record remains: the two members failingProbe added were taken out,
        // and fakeReader adds none.
        QCOMPARE(catalogue.fileRecordCount, record + 1);
        QCOMPARE(catalogue.realFileCount, realBefore);
    }

    void chainStopsOnOutOfMemory()
    {
        fileInfoReaders[arcProbe] = fakeReader;
        fileInfoReaders[zipProbe] = fakeReader;
        // The first reader reports OutOfMemory, so the second is never tried.
        results = {ExtractResult::OutOfMemory};
        ExtractionContext context;
        context.mode = 2;
        extractFileInfo(context, QStringLiteral("/d/"), fileRecord(QStringLiteral("SETUP.EXE")));
        QCOMPARE(calls.size(), 1);
    }

    void askBefore_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("yes") << 0 << false << false;
        QTest::newRow("no") << 1 << true << false;
        QTest::newRow("yes to all") << 2 << false << true;
        QTest::newRow("no to all") << 3 << true << true;
    }
    void askBefore()
    {
        QFETCH(int, answer);
        QFETCH(bool, skip);
        QFETCH(bool, remembered);
        ScriptedHost host;
        // Turns on asking before each extraction. A true result from askBeforeExtracting means
        // skip the file.
        Query_extract = true;
        ExtractionContext context;
        // The answers in the rows: 0 yes, 1 no, 2 yes to all, 3 no to all.
        host.answers.enqueue(answer);
        QCOMPARE(askBeforeExtracting(context, QStringLiteral("a.zip")), skip);
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text, QStringLiteral("Extract file/comment info from a.zip?"));
        // A remembered answer is given again without asking.
        host.answers.enqueue(skip ? 0 : 1);
        // The queued answer is the opposite of the first. The result shows whether the first one
        // was remembered, and the message count shows whether a question was asked.
        QCOMPARE(askBeforeExtracting(context, QStringLiteral("b.zip")), remembered ? skip : !skip);
        QCOMPARE(host.messages.size(), remembered ? 1 : 2);
        Query_extract = false;
        // With asking off, the result is false unless a remembered "no to all" still applies.
        QVERIFY(!askBeforeExtracting(context, QStringLiteral("c.zip")) || remembered);
    }

    void opener()
    {
        QTemporaryDir folder;
        QStringList lines;
        ExtractionContext context;
        context.log = [&lines](const QString &line) { lines << line; };
        const QString directory = folder.path() + QLatin1Char('/');
        // A missing file gives false and logs the directory joined with the name.
        QVERIFY(!openForExtraction(context, directory, QStringLiteral("missing.zip")));
        QCOMPARE(lines, QStringList{QStringLiteral("Can't open %1missing.zip for info extraction.").arg(directory)});
        // An empty file is enough for the opener to succeed.
        QFile file(directory + QStringLiteral("here.zip"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(openForExtraction(context, directory, QStringLiteral("here.zip")));
    }

    void memberNames_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("keepPaths");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QString>("name");
        // PathBytes names lose everything up to the last '/' or '\' unless Store_arc_path is set.
        // PlainBytes names keep slashes. Case options 1 and 2 force upper and lower case.
        // Latin1Bytes names are decoded as Latin-1. Names are cut at a line end, but RarBytes
        // names turn line breaks and control characters, 0x7F included, into spaces.
        QTest::newRow("path cut") << QByteArray("dir/sub\\File.TXT") << int(MemberNameForm::PathBytes) << false << 0
                                  << "File.TXT";
        QTest::newRow("path kept") << QByteArray("dir/File.TXT") << int(MemberNameForm::PathBytes) << true << 0
                                   << "dir/File.TXT";
        QTest::newRow("plain names keep slashes") << QByteArray("a/b") << int(MemberNameForm::PlainBytes) << false
                                                  << 0 << "a/b";
        QTest::newRow("upper case") << QByteArray("Mixed.txt") << int(MemberNameForm::PlainBytes) << false << 1
                                    << "MIXED.TXT";
        QTest::newRow("lower case") << QByteArray("Mixed.TXT") << int(MemberNameForm::PlainBytes) << false << 2
                                    << "mixed.txt";
        QTest::newRow("latin-1") << QByteArray("caf\xE9") << int(MemberNameForm::Latin1Bytes) << false << 0
                                 << QString::fromUtf8("caf\xC3\xA9");
        QTest::newRow("cut at a line end") << QByteArray("name\r\nrest") << int(MemberNameForm::PlainBytes) << false
                                           << 0 << "name";
        QTest::newRow("rar names keep no line break") << QByteArray("a\nb") << int(MemberNameForm::RarBytes) << false
                                                      << 0 << "a b";
        QTest::newRow("rar names keep no control character")
            << QByteArray("a\tb\x7F") << int(MemberNameForm::RarBytes) << false << 0 << "a b ";
    }
    void memberNames()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, form);
        QFETCH(bool, keepPaths);
        QFETCH(int, caseOption);
        QFETCH(QString, name);
        // Both options are globals that addMemberRecord reads.
        Store_arc_path = keepPaths;
        Case_option_indexing = caseOption;
        const quint32 archive = fileRecord(QStringLiteral("a.zip"));
        ExtractionContext context;
        QVERIFY(addMemberRecord(context, "zipadd", archive, stored, MemberNameForm(form), 7, QDate(2001, 2, 3), 5));
        // The member is the record right after the archive. Its subdir holds the archive's record
        // number.
        const FileRecord &member = catalogue.fileRecords[archive + 1];
        QCOMPARE(member.name, name);
        QCOMPARE(member.subdir, archive);
        QCOMPARE(member.flags, quint16(FileRecord::archiveMember | FileRecord::longName));
        QCOMPARE(member.size, quint64(7));
        // The extension position is worked out from the final name, after cutting and case
        // changes.
        QCOMPARE(member.extensionPos, extensionPosition(name));
    }

    void memberOutOfMemory()
    {
        ScriptedHost host;
        const quint32 archive = fileRecord(QStringLiteral("a.zip"));
        // Fills file records until the count is one below capacity. With available memory then
        // forced to 0, the member record cannot be added.
        while (catalogue.fileRecordCount + 1 < catalogue.fileCapacity())
            catalogBuilder::addFile(QStringLiteral("filler"));
        setAvailableMemoryOverride(0);
        StopToken stop;
        ExtractionContext context;
        context.stopToken = &stop;
        QVERIFY(!addMemberRecord(context, "zipadd", archive, "m", MemberNameForm::PlainBytes, 1, QDate(), -1));
        // The failure requests a stop on the context's token and shows an Error message naming the
        // caller passed in, here "zipadd".
        QVERIFY(stop.requested());
        QVERIFY(hasMessage(host.messages, QStringLiteral("Error"), QStringLiteral("Out of memory in zipadd")));
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(ExtractionTest)
#include "tst_extraction.moc"
