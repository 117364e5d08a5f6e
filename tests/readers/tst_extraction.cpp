// The extraction dispatcher, the prompt, the opener, the reader table and the
// member records; a made-up format shows how a reader is written and tested.

#include "../catalog/catalogBuilder.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "platform/availableMemory.h"
#include "readerRun.h"
#include "readers/extractionDispatcher.h"
#include "readers/fileLocation.h"
#include "readers/readerKit.h"
#include "readers/readerTable.h"
#include "scriptedHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Records what a reader was called with: the file's name, flags and record, and the first bytes it
// read.
struct Call
{
    QString name;
    int flags;
    quint32 record;
    QByteArray firstBytes;
};
// Holds every reader call in order; init clears it before each test.
QList<Call> calls;
QList<ExtractResult> results; // taken in order; Done when empty

// Records the call with up to four leading bytes, then returns the next scripted result. A file
// shorter than four bytes fails readBytes and leaves firstBytes empty.
ExtractResult fakeReader(ExtractionContext &, const ReaderFile &file)
{
    QByteArray bytes(4, '\0');
    bytes.resize(file.in.readBytes(bytes.data(), 4) ? 4 : 0);
    calls.append({file.name, file.flags, file.record, bytes});
    return results.isEmpty() ? ExtractResult::Done : results.takeFirst();
}

// Reads two bytes, then four of the same file opened again, as a set spanning
// disks goes on in the file of the same name.
ExtractResult reopeningReader(ExtractionContext &, const ReaderFile &file)
{
    QByteArray bytes(2, '\0');
    bytes.resize(file.in.readBytes(bytes.data(), 2) ? 2 : 0);
    // The reopened device starts at the file's beginning, so "abcdef" gives "ab" followed by
    // "abcd".
    const std::unique_ptr<QIODevice> again = file.reopen();
    calls.append({file.name, file.flags, file.record, bytes + (again ? again->read(4) : QByteArray())});
    return ExtractResult::Done;
}

// A probe that lists two members and then gives up with this result.
ExtractResult probeResult = ExtractResult::NotThisFormat;
// Lists up to two members, adding the second only if the first was added. The dispatcher's
// handling of a probe's leftovers can then be checked for each result.
ExtractResult failingProbe(ExtractionContext &context, const ReaderFile &file)
{
    calls.append({file.name, file.flags, file.record, QByteArray()});
    if (addMemberRecord(context, "arcadd", file.record, "junk1", MemberNameForm::PlainBytes, 1, QDate(), -1))
        (void)addMemberRecord(context, "arcadd", file.record, "junk2", MemberNameForm::PlainBytes, 1, QDate(), -1);
    return probeResult;
}

// A reader as a format's own file would hold it, for a made-up format: "LBL1",
// a 16-bit count of members, each a NUL-ended name and a 32-bit size, then the
// archive's comment as a line.
ExtractResult readLabelFile(ExtractionContext &context, const ReaderFile &file)
{
    // Every malformed case goes through this: it logs the directory and name with the message and
    // returns Corrupt.
    const auto corrupt = [&] {
        context.say(dirNameArg(coreText("%1%2 is not a label file."), file.directory, file.name));
        return ExtractResult::Corrupt;
    };
    char magic[4];
    // The count is read only after the four magic bytes match. A short read or other magic leaves
    // it empty.
    const std::optional<quint16> count = file.in.readBytes(magic, 4) && QByteArray(magic, 4) == "LBL1"
        ? readInt16LE(file.in)
        : std::nullopt;
    if (!count)
        return corrupt();
    // Every member is read even when members are not wanted, so the stream reaches the comment
    // that follows them.
    for (int member = 0; member < *count; ++member) {
        const std::optional<QByteArray> name = readZString(file.in, 256);
        const std::optional<quint32> size = readInt32LE(file.in);
        // A truncated member ends the read as Corrupt, but members already added stay; the
        // cut-short row expects one.txt.
        if (!name || !size)
            return corrupt();
        // A false return means the catalogue could not take the record, and the reader passes that
        // on as OutOfMemory.
        if ((file.flags & ExtractMembers)
            && !addMemberRecord(context, "lbladd", file.record, *name, MemberNameForm::PathBytes, *size, QDate(), -1))
            return ExtractResult::OutOfMemory;
    }
    // A missing comment line is not an error. The test rows show surrounding spaces dropped and
    // the tab turned into a space by the time the comment is stored on the archive's record.
    const std::optional<QByteArray> comment = readTextLine(file.in, 4096);
    if (comment && (file.flags & ExtractComment))
        setRecordComment(context, *comment, catalogue.fileRecords[file.record]);
    return ExtractResult::Done;
}

// Builds a label file. For example, labelFile({{"a", 1}}, "Labels") gives LBL1, 01 00, a, 00, 01
// 00 00 00, then Labels and CR LF.
QByteArray labelFile(const QList<QPair<QByteArray, quint32>> &members, const QByteArray &comment)
{
    QByteArray bytes = "LBL1";
    // The count is written as one low byte followed by a zero, so this helper only serves fewer
    // than 256 members.
    bytes.append(char(members.size())).append('\0');
    for (const auto &member : members) {
        bytes.append(member.first).append('\0');
        // Sizes go out least significant byte first, as readInt32LE reads them.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char(member.second >> shift));
    }
    return bytes + comment + "\r\n";
}

// These are reader table rows used as indices. The two probe rows are the ones tried, in turn, for
// SETUP.EXE.
const FileTypeId zipType = FileTypeId::Zip;
const FileTypeId arcProbe = FileTypeId::ArcProgram;
const FileTypeId zipProbe = FileTypeId::ZipProgram;

// A folder the walk would hold open, with the files the tests record.
struct Folder
{
    QTemporaryDir temporary;
    // Opened once for the folder's life, so files can be reached by name relative to it, as the
    // opener test does with openat.
    int descriptor = open(QFile::encodeName(temporary.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ~Folder() { close(descriptor); }

    QString shown() const { return temporary.path() + QLatin1Char('/'); }
    // A location pairs that descriptor with the raw name bytes and the path shown in messages.
    FileLocation location(const QString &name) const { return {descriptor, name.toUtf8(), shown()}; }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(shown() + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
};

// Adds a file record under a fresh volume named Disk. Its size matters to the dispatcher, as the
// empty-file row shows.
quint32 fileRecord(const QString &name, quint64 size = 100)
{
    catalogBuilder::beginVolume(QStringLiteral("Disk"));
    const quint32 record = catalogBuilder::addFile(name, 0, size);
    return record;
}

} // namespace

class ExtractionTest : public QObject
{
    Q_OBJECT

    FileInfoReaders readers{};
    Folder folder;

    // Records `name` with `bytes` on disk and hands it to the dispatcher.
    quint32 extract(ExtractionContext &context, const QString &name, const QByteArray &bytes = "data")
    {
        folder.write(name, bytes);
        const quint32 record = fileRecord(name, quint64(bytes.size()));
        extractFileInfo(context, folder.location(name), record);
        return record;
    }

private slots:
    void init()
    {
        // Each test starts on a fresh catalogue with small capacities.
        catalogBuilder::resetWithSmallCapacities();
        catalogBuilder::start();
        readers.fill(nullptr);
        setFileInfoReaders(&readers);
        calls.clear();
        results.clear();
    }
    void cleanup()
    {
        // Null brings back the built-in table (see readerTableRows), and the memory override is
        // dropped, so neither reaches the next test.
        setFileInfoReaders(nullptr);
        setAvailableMemoryOverride(std::nullopt);
    }

    void filesNotRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<int>("mode");
        // Mode 1 uses the per-type flags, 2 takes all and 0 is off. The rows cover a zero-size
        // file, a name with no extension, a name ending in a dot, and extraction switched off.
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
        readers[size_t(zipType)] = fakeReader;
        QStringList lines;
        ExtractionContext context(catalogue);
        context.mode = ExtractionMode(mode);
        context.log = [&lines](const QString &line) { lines << line; };
        // Nothing is written to disk here, so any attempt to open would log a line. No line and no
        // call show the dispatcher decided from name, size and mode alone.
        extractFileInfo(context, folder.location(name), fileRecord(name, size));
        QVERIFY(calls.isEmpty());
        QVERIFY(lines.isEmpty()); // not even tried: the file is not there
    }

    void reopensTheSameFile()
    {
        readers[size_t(zipType)] = reopeningReader;
        ExtractionContext context(catalogue);
        extract(context, QStringLiteral("a.zip"), "abcdef");
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].firstBytes, QByteArray("ababcd"));
    }

    void flagsByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("passed"); // -1: not called
        // Configured mode passes the type's own flags unchanged (5 in, 5 out), and flags of 0 skip
        // the reader. Mode All passes 7 whatever is configured.
        QTest::newRow("configured") << 1 << 5 << 5;
        QTest::newRow("configured off") << 1 << 0 << -1;
        QTest::newRow("all") << 2 << 0 << 7;
    }
    void flagsByMode()
    {
        QFETCH(int, mode);
        QFETCH(int, options);
        QFETCH(int, passed);
        readers[size_t(zipType)] = fakeReader;
        ExtractionContext context(catalogue);
        context.mode = ExtractionMode(mode);
        context.settings.typeFlags[size_t(zipType)] = options;
        // The mixed-case extension still selects the zip row, and the reader sees the file from
        // its first byte.
        const quint32 record = extract(context, QStringLiteral("Archive.Zip"), "PK\3\4");
        QCOMPARE(calls.size(), passed < 0 ? 0 : 1);
        if (passed >= 0) {
            QCOMPARE(calls[0].flags, passed);
            QCOMPARE(calls[0].record, record);
            QCOMPARE(calls[0].name, QStringLiteral("Archive.Zip"));
            QCOMPARE(calls[0].firstBytes, QByteArray("PK\3\4"));
        }
    }

    // A probe that found no archive of its kind leaves nothing; one that found
    // a damaged archive keeps the members it listed, as a lister does.
    void selfExtractingChain_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("probesRun");
        // NotThisFormat drops the probe's two members and the next probe runs. Corrupt keeps them
        // and still moves on. OutOfMemory keeps them and ends the chain after one probe.
        QTest::newRow("not this format") << int(ExtractResult::NotThisFormat) << 0 << 2;
        QTest::newRow("corrupt") << int(ExtractResult::Corrupt) << 2 << 2;
        QTest::newRow("out of memory") << int(ExtractResult::OutOfMemory) << 2 << 1;
    }
    void selfExtractingChain()
    {
        QFETCH(int, result);
        QFETCH(int, kept);
        QFETCH(int, probesRun);
        probeResult = ExtractResult(result);
        readers[size_t(arcProbe)] = failingProbe;
        readers[size_t(zipProbe)] = fakeReader;
        ExtractionContext context(catalogue);
        context.mode = ExtractionMode::All;
        // realFileCount should rise by one for SETUP.EXE itself, plus one per kept member.
        const quint32 realBefore = catalogue.realFileCount + 1;
        const quint32 record = extract(context, QStringLiteral("SETUP.EXE"), "MZ..");
        QCOMPARE(calls.size(), probesRun);
        if (probesRun > 1) {
            // The next probe reads from the start.
            QCOMPARE(calls[1].record, record);
            QCOMPARE(calls[1].firstBytes, QByteArray("MZ.."));
        }
        // The record count covers everything up to SETUP.EXE's record, that record, then the kept
        // members; with Corrupt that is record + 3.
        QCOMPARE(catalogue.fileRecordCount, record + 1 + quint32(kept));
        QCOMPARE(catalogue.realFileCount, realBefore + quint32(kept));
    }

    void chainStopsOnOutOfMemory()
    {
        readers[size_t(arcProbe)] = fakeReader;
        readers[size_t(zipProbe)] = fakeReader;
        // The first probe reports OutOfMemory, so the second is never called.
        results = {ExtractResult::OutOfMemory};
        ExtractionContext context(catalogue);
        context.mode = ExtractionMode::All;
        extract(context, QStringLiteral("SETUP.EXE"));
        QCOMPARE(calls.size(), 1);
    }

    void askBefore_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("remembered");
        // Answers 0 to 3 are yes, no, yes to all and no to all. The call returns true when the
        // file is to be skipped.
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
        ExtractionContext context(catalogue);
        context.settings.askEachFile = true;
        host.answers.enqueue(answer);
        QCOMPARE(askBeforeExtracting(context, QStringLiteral("a.zip")), skip);
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text, QStringLiteral("Extract file/comment info from a.zip?"));
        // A remembered answer is given again without asking.
        host.answers.enqueue(skip ? 0 : 1);
        QCOMPARE(askBeforeExtracting(context, QStringLiteral("b.zip")), remembered ? skip : !skip);
        QCOMPARE(host.messages.size(), remembered ? 1 : 2);
        context.settings.askEachFile = false;
        // With asking off, the file is not skipped unless a remembered answer says otherwise.
        QVERIFY(!askBeforeExtracting(context, QStringLiteral("c.zip")) || remembered);
    }

    // Each reader's turn asks first, then opens the file, then reads: an
    // "EXE" is asked about and logged once per probe.
    void readerFrame_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("readerCalls");
        QTest::addColumn<int>("lines");
        // One answer is queued per probe. In the read row the first probe returns NotThisFormat,
        // so both run. In the cannot-open row each probe is told yes, fails to open and logs once.
        // Declined rows ask first and so never open or log.
        QTest::newRow("read") << true << 0 << 2 << 0;
        QTest::newRow("declined") << true << 1 << 0 << 0;
        QTest::newRow("cannot open") << false << 0 << 0 << 2;
        QTest::newRow("declined, cannot open") << false << 1 << 0 << 0;
    }
    void readerFrame()
    {
        QFETCH(bool, present);
        QFETCH(int, answer);
        QFETCH(int, readerCalls);
        QFETCH(int, lines);
        ScriptedHost host;
        host.answers.enqueue(answer);
        host.answers.enqueue(answer);
        readers[size_t(arcProbe)] = fakeReader;
        readers[size_t(zipProbe)] = fakeReader;
        results = {ExtractResult::NotThisFormat};
        QStringList logged;
        ExtractionContext context(catalogue);
        context.mode = ExtractionMode::All;
        context.settings.askEachFile = true;
        context.log = [&logged](const QString &line) { logged << line; };
        const QString name = QStringLiteral("SETUP.EXE");
        if (present)
            folder.write(name, "MZ");
        else
            QFile::remove(folder.shown() + name);
        extractFileInfo(context, folder.location(name), fileRecord(name));
        // Both probes ask in every row, whether or not the file exists.
        QCOMPARE(host.messages.size(), 2);
        QCOMPARE(calls.size(), readerCalls);
        QCOMPARE(logged.size(), lines);
        for (const QString &line : logged)
            QCOMPARE(line, QStringLiteral("Can't open %1SETUP.EXE for info extraction.").arg(folder.shown()));
    }

    // Files are opened by the raw name below the walk's directory, never by a path.
    void opener()
    {
        QStringList lines;
        ExtractionContext context(catalogue);
        context.log = [&lines](const QString &line) { lines << line; };
        // The shown prefix only goes into messages; the file is looked up by name below the
        // descriptor.
        const FileLocation missing{folder.descriptor, "missing.zip", QStringLiteral("/shown/")};
        QVERIFY(!openForExtraction(context, missing, QStringLiteral("missing.zip")));
        QCOMPARE(lines, QStringList{QStringLiteral("Can't open /shown/missing.zip for info extraction.")});
        const QByteArray rawName("caf\xE9.zip");
        // The file is created through the descriptor with the exact bytes, giving a name that is
        // not valid UTF-8.
        const int file = openat(folder.descriptor, rawName.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(file >= 0);
        QCOMPARE(::write(file, "here", 4), ssize_t(4));
        close(file);
        const std::unique_ptr<QFile> opened = openForExtraction(
            context, {folder.descriptor, rawName, QStringLiteral("/shown/")}, QString::fromUtf8(rawName));
        QVERIFY(opened);
        QCOMPARE(opened->readAll(), QByteArray("here"));
        // Still one line, since a successful open logs nothing.
        QCOMPARE(lines.size(), 1);
        unlinkat(folder.descriptor, rawName.constData(), 0); // a name the folder's own cleanup cannot see
    }

    void readerTableRows()
    {
        // Rows not named are left null, which is every row but the two set.
        const FileInfoReaders table = readerTable({{FileTypeId::Mov, fakeReader}, {FileTypeId::Ogm, failingProbe}});
        QVERIFY(table[size_t(FileTypeId::Mov)] == fakeReader);
        QVERIFY(table[size_t(FileTypeId::Ogm)] == failingProbe);
        QCOMPARE(int(std::count(table.begin(), table.end(), nullptr)), fileTypeCount - 2);
        // Installing null points fileInfoReaders() back at builtInReaders.
        setFileInfoReaders(nullptr);
        QCOMPARE(&fileInfoReaders(), &builtInReaders);
    }

    // A format's row puts its reader in the dispatcher's way.
    void labelReaderInItsRow()
    {
        const FileInfoReaders table = readerTable({{FileTypeId::Zip, readLabelFile}});
        setFileInfoReaders(&table);
        ExtractionContext context(catalogue);
        // LABELS.ZIP is routed to the Zip row, which now holds the label reader, under the
        // context's default mode.
        const quint32 record = extract(context, QStringLiteral("LABELS.ZIP"), labelFile({{"a", 1}}, "Labels"));
        // Expects the archive record plus one member record.
        QCOMPARE(catalogue.fileRecordCount, record + 2);
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[record + 1]), QStringLiteral("a"));
        // The comment lands on the archive's record, not the member's.
        QCOMPARE(catalogue.texts.text(catalogue.fileRecords[record], RecordText::comment), QStringLiteral("Labels"));
    }

    // The made-up format's own tests, as tests/readers/tst_<format>.cpp holds them.
    void labelReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("logged");
        const QByteArray file = labelFile({{"dir/one.txt", 5}, {"two", 7}}, "  Two  files\tonly");
        // Flags 7 take everything; the rows show that 1 asks for members only and 2 for the
        // comment only. dir/one.txt lists as one.txt because PathBytes names lose their path under
        // the default settings.
        QTest::newRow("all") << file << 7 << int(ExtractResult::Done) << names({"one.txt", "two"})
                             << "Two  files only" << QString();
        QTest::newRow("members only") << file << 1 << int(ExtractResult::Done) << names({"one.txt", "two"})
                                      << QString() << QString();
        QTest::newRow("comment only") << file << 2 << int(ExtractResult::Done) << QStringList() << "Two  files only"
                                      << QString();
        QTest::newRow("not a label") << QByteArray("LBL2") << 7 << int(ExtractResult::Corrupt) << QStringList()
                                     << QString() << "/d/a.lbl is not a label file.";
        // The first 22 bytes hold LBL1, the count, dir/one.txt with its NUL and its size. The cut
        // then leaves only "tw" with no NUL, so one.txt stays and the result is Corrupt.
        QTest::newRow("cut short") << file.left(24) << 7 << int(ExtractResult::Corrupt) << names({"one.txt"})
                                   << QString() << "/d/a.lbl is not a label file.";
    }
    void labelReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, flags);
        QFETCH(int, result);
        QFETCH(QStringList, members);
        QFETCH(QString, comment);
        QFETCH(QString, logged);
        QStringList lines;
        ExtractionContext context(catalogue);
        context.log = [&lines](const QString &line) { lines << line; };
        // The reader gets the bytes as a file named a.lbl with these flags, and the run's record
        // and result are handed back.
        const ReaderRun run = runReader(context, readLabelFile, bytes, QStringLiteral("a.lbl"), flags);
        QCOMPARE(int(run.result), result);
        QStringList listed;
        // Members are every record added after the archive's own.
        for (quint32 i = run.record + 1; i < catalogue.fileRecordCount; ++i)
            listed << catalogue.texts.name(catalogue.fileRecords[i]);
        QCOMPARE(listed, members);
        QCOMPARE(catalogue.texts.text(catalogue.fileRecords[run.record], RecordText::comment), comment);
        QCOMPARE(lines.join(QLatin1Char('\n')), logged);
    }

    void memberNames_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("keepPaths");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QString>("name");
        // With paths off, PathBytes cuts at the last slash or backslash, while PlainBytes keeps
        // slashes in the name. Case options 1 and 2 upper- and lower-case the name.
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
        // Latin1Bytes reads each byte as one character, so the single high byte comes out as a
        // two-byte UTF-8 sequence.
        QTest::newRow("latin-1") << QByteArray("caf\xE9") << int(MemberNameForm::Latin1Bytes) << false << 0
                                 << QString::fromUtf8("caf\xC3\xA9");
        // PlainBytes stops at the line end. RarBytes instead turns line breaks and other control
        // characters, such as tab and DEL, into spaces.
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
        const quint32 archive = fileRecord(QStringLiteral("a.zip"));
        ExtractionContext context(catalogue);
        context.settings.memberPaths = keepPaths;
        context.settings.memberCase = MemberNameCase(caseOption);
        // The zipadd tag is what an out-of-memory message would name.
        QVERIFY(addMemberRecord(context, "zipadd", archive, stored, MemberNameForm(form), 7, QDate(2001, 2, 3), 5));
        const FileRecord &member = catalogue.fileRecords[archive + 1];
        QCOMPARE(catalogue.texts.name(member), name);
        // subdir points at the archive record, which places the member under it.
        QCOMPARE(member.subdir, archive);
        // Every member carries both archiveMember and longName.
        QCOMPARE(member.flags, quint16(FileRecord::archiveMember | FileRecord::longName));
        QCOMPARE(member.size, quint64(7));
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        // The extension is what follows the last dot, or empty when there is none: MIXED.TXT gives
        // TXT, and a/b gives nothing.
        QCOMPARE(catalogue.texts.extension(member), dot < 0 ? QString() : name.mid(dot + 1));
    }

    void memberOutOfMemory()
    {
        ScriptedHost host;
        const quint32 archive = fileRecord(QStringLiteral("a.zip"));
        // Fills the store to one below capacity, then reports no memory available, so adding the
        // member fails.
        while (catalogue.fileRecordCount + 1 < catalogue.fileCapacity())
            catalogBuilder::addFile(QStringLiteral("filler"));
        setAvailableMemoryOverride(0);
        StopToken stop;
        ExtractionContext context(catalogue);
        // The token receives the stop request that the out-of-memory failure makes.
        context.stopToken = &stop;
        QVERIFY(!addMemberRecord(context, "zipadd", archive, "m", MemberNameForm::PlainBytes, 1, QDate(), -1));
        QVERIFY(stop.requested());
        // Expects an Error box naming the tag passed to addMemberRecord.
        QVERIFY(hasMessage(host.messages, QStringLiteral("Error"), QStringLiteral("Out of memory in zipadd")));
    }
};

QTEST_GUILESS_MAIN(ExtractionTest)
#include "tst_extraction.moc"
