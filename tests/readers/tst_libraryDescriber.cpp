// The describing worker: files described there go into the catalogue exactly
// as when described in this process, and a file on which the worker hangs,
// dies, runs out of memory or answers nonsense keeps its plain record, says
// so once in the log, and costs nothing else. Its answers are checked frame
// by frame before anything is believed.

#include "../catalog/catalogBuilder.h"
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "indexing/directoryWalk.h"
#include "indexing/walkExtraction.h"
#include "platform/workerProcess.h"
#include "readers/describer/libraryDescriber.h"
#include "readers/readerContract.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <tuple>

namespace {

// Builds folders of generated movies, sounds and archives and indexes each one through the
// catalogue walk, either describing files in this process or through a worker binary, then
// compares the log lines and saved catalogue bytes. A second worker binary is used to misbehave on
// particular files. indexFolder resets the global catalogue before every run, so recordNamed,
// extraInfoOf, membersOf and describedName always read whatever the last indexFolder left there.
// clockRunningFor gives the describer a clock that advances only while chosen files are being
// described. The last tests feed AnswerEncoder and AnswerDecoder bytes directly, and HeardAnswers
// records what the decoder delivers and can refuse after a set number of members.
const QString realWorker = QStringLiteral(KESTRAVA_DESCRIBER);
const QString misbehavingWorker = QStringLiteral(KESTRAVA_MISBEHAVING_DESCRIBER);

// What one indexing run leaves behind: every log line in the order written, and the saved
// catalogue's bytes. The bytes stay empty if the database, the volume or the save fails.
struct Indexed
{
    QStringList lines;
    QByteArray saved;
};

// `folder` indexed as a disk with every file's information extracted, and the catalogue saved.
Indexed indexFolder(const QString &folder, LibraryDescriber *describer, StopToken &stop)
{
    // Clearing the global catalogue first means record indexes read afterwards belong to this run
    // only, and two runs over one folder start from the same state.
    catalogBuilder::resetWithSmallCapacities();
    Indexed indexed;
    CatalogueAppender appender(catalogue, nullptr);
    // On failure an empty Indexed comes back. describedAsInThisProcess then fails its non-empty
    // check on the saved bytes instead of comparing two empty results. The volume's date is a
    // constant, so two runs give the same volume record.
    if (!initDatabase(catalogue, nullptr, Maxfiles_initial, Maxsubs_initial, Maxdisks_initial)
        || !appender.beginVolume(VolumeRecord{0, 0, QStringLiteral("Disk"), 0, 0, QDate(2024, 5, 6), 0}))
        return indexed;
    const QString root = folder + QLatin1Char('/');
    // root.size() - 1 equals folder.size(): for "/tmp/x" the root is "/tmp/x/" (7 characters) and
    // 6 is passed.
    DirectoryWalk walk(catalogue, nullptr, stop, root.size() - 1);
    // Log lines are gathered rather than printed, and extraction shares the same sink, so walker
    // and describer messages land in one ordered list that tests compare whole.
    walk.log = [&indexed](const QString &line) { indexed.lines << line; };
    ExtractionContext extraction(catalogue);
    extraction.stopToken = &stop;
    extraction.log = walk.log;
    // Lets queued Qt events, such as the single-shot timer in stopEndsTheWait, run while
    // extraction is in progress.
    extraction.processEvents = [] { QCoreApplication::processEvents(); };
    // A null describer means files are described in this process. This is the baseline that worker
    // runs are compared against.
    extraction.describer = describer;
    // Extraction is attached before walk() is called, so each file is extracted as the walk
    // records it.
    extractDuringWalk(walk, extraction, ExtractionMode::All, ExtractionSettings{});
    walk.walk(root, true);
    appender.endVolume();
    // The saved file lives in a directory removed when this function returns; only its bytes are
    // kept.
    QTemporaryDir saveFolder;
    QString path = saveFolder.filePath(QStringLiteral("disk.dir"));
    Makebak = false;
    if (writeCatalog(catalogue, nullptr, path)) {
        QFile saved(path);
        if (saved.open(QIODevice::ReadOnly))
            indexed.saved = saved.readAll();
    }
    return indexed;
}

Indexed indexFolder(const QString &folder, LibraryDescriber *describer)
{
    // A fresh token that nothing ever requests, so the walk always runs to the end.
    StopToken stop;
    return indexFolder(folder, describer, stop);
}

bool run(const QString &folder, const QString &command)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    // Waits with no time limit. True only for a normal exit with code 0, so a crash, or any
    // failing step of an && chain, counts as failure.
    return shell.waitForFinished(-1) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

std::optional<quint32> recordNamed(const QString &name)
{
    // Linear scan from the first record, skipping placeholders. If names repeat, the earliest
    // record wins; if none matches, the result is nullopt.
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
        if (!catalogue.fileRecords[i].isPlaceholder() && catalogue.texts.name(catalogue.fileRecords[i]) == name)
            return i;
    return std::nullopt;
}

QString extraInfoOf(const QString &name)
{
    const std::optional<quint32> record = recordNamed(name);
    // A missing record yields "(no record)", which never equals the empty text the failure tests
    // expect, so a lost record fails those comparisons instead of passing silently.
    return record ? catalogue.texts.text(catalogue.fileRecords[*record], RecordText::extraInfo)
                  : QStringLiteral("(no record)");
}

// The file being described: the last record that is not one of its members.
QString describedName()
{
    // Counts down from fileRecordCount - 1 to 0. Testing i-- > 0 stops before the unsigned index
    // wraps. An empty catalogue gives an empty name.
    for (quint32 i = catalogue.fileRecordCount; i-- > 0;)
        if (!catalogue.fileRecords[i].isArchiveMember())
            return catalogue.texts.name(catalogue.fileRecords[i]);
    return QString();
}

// A clock for the describer's time limit that runs only while one of `slow`
// is described: the other files never run out of time, however slow or busy
// the machine.
LibraryDescriber::Clock clockRunningFor(const QStringList &slow)
{
    // shown is the time reported so far; realBefore is the real time at the previous reading,
    // starting at the clock's creation.
    struct Times
    {
        qint64 shown = 0;
        qint64 realBefore = LibraryDescriber::steadyMilliseconds();
    };
    // The state is shared, so every copy of the returned clock advances one count.
    return [slow, times = std::make_shared<Times>()] {
        const qint64 real = LibraryDescriber::steadyMilliseconds();
        // Real time since the previous reading is added only when the file being described is
        // slow. Created at 100 ms and read at 150 (another file) and then at 400 (a slow one), the
        // clock returns 0 and then 250.
        if (slow.contains(describedName()))
            times->shown += real - times->realBefore;
        times->realBefore = real;
        return times->shown;
    };
}

// The members recorded after the archive `name`.
int membersOf(const QString &name)
{
    const std::optional<quint32> record = recordNamed(name);
    // -1 distinguishes a missing archive record from an archive with no members.
    if (!record)
        return -1;
    int members = 0;
    // Members are the consecutive archive-member records right after the archive; counting stops
    // at the first record that is not one.
    for (quint32 next = *record + 1; next < catalogue.fileRecordCount && catalogue.fileRecords[next].isArchiveMember();
         ++next)
        ++members;
    return members;
}

// Frames as the worker writes them.
QByteArray frame(quint8 kind, const QByteArray &payload)
{
    QByteArray bytes;
    // The four-byte little-endian length counts the kind byte plus the payload. For example, kind
    // 4 with the one-byte payload 01 gives 02 00 00 00 04 01.
    const quint32 length = quint32(payload.size()) + 1;
    for (int i = 0; i < 4; ++i)
        bytes.append(char(length >> (8 * i)));
    return bytes + char(kind) + payload;
}

QByteArray encoded(const QList<LibraryMember> &members, const QByteArray &description, LibraryEnd end)
{
    QByteArray bytes;
    // The sink accepts every frame and appends it, so the result is the whole answer as one
    // stream.
    AnswerEncoder encoder([&bytes](const QByteArray &frameBytes) {
        bytes += frameBytes;
        return true;
    });
    for (const LibraryMember &member : members)
        encoder.member(member);
    // A null description sends no description frame, while an empty but non-null one would still
    // be sent.
    if (!description.isNull())
        encoder.description(description);
    encoder.end(end);
    return bytes;
}

struct HeardAnswers : LibraryAnswers
{
    bool member(const LibraryMember &member) override
    {
        members << member;
        // Returns false once memberLimit members have arrived. With a limit of 1, the first member
        // is kept and refused in the same call. The default is far beyond any member count used
        // here.
        return members.size() < memberLimit;
    }
    void description(const QByteArray &text) override { descriptions << text; }

    QList<LibraryMember> members;
    QList<QByteArray> descriptions;
    int memberLimit = 1 << 30;
};

} // namespace

class LibraryDescriberTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts from an empty, small catalogue, including tests that never call
    // indexFolder.
    void init() { catalogBuilder::resetWithSmallCapacities(); }

    void describedAsInThisProcess();
    void failingFileKeepsItsPlainRecord_data();
    void failingFileKeepsItsPlainRecord();
    void damagedFilesCostOnlyThemselves();
    void stopEndsTheWait();
    void missingWorkerIsSaidPerFile();
    void answersSurviveAnySplit();
    void malformedAnswers_data();
    void malformedAnswers();
    void refusedMembersEndTheJob();
};

void LibraryDescriberTest::describedAsInThisProcess()
{
    for (const char *tool : {"ffmpeg", "7z"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP("ffmpeg or 7z is not installed");
    QTemporaryDir disk;
    const QString tone = QStringLiteral("-f lavfi -i sine=frequency=440:duration=2");
    const QString picture = QStringLiteral("-f lavfi -i testsrc=size=96x64:rate=10:duration=2");
    const QString ffmpeg = QStringLiteral("ffmpeg -nostdin -loglevel error -y ");
    QVERIFY(run(disk.path(), ffmpeg + picture + QLatin1Char(' ') + tone + QStringLiteral(" movie.mkv")));
    QVERIFY(run(disk.path(), ffmpeg + picture + QStringLiteral(" -pix_fmt yuv420p movie.mp4")));
    QVERIFY(run(disk.path(), ffmpeg + picture + QStringLiteral(" movie.mov")));
    QVERIFY(run(disk.path(), ffmpeg + tone + QStringLiteral(" tone.flac")));
    QVERIFY(run(disk.path(), ffmpeg + tone + QStringLiteral(" tone.m4a")));
    QVERIFY(run(disk.path(), QStringLiteral("mkdir in && echo one > in/one.txt && echo two > in/two.txt"
                                            " && touch -d '2020-02-29 23:59:58' in/one.txt"
                                            " && (cd in && 7z a -bd ../members.7z . >/dev/null)"
                                            " && head -c 40 members.7z > cut.7z && echo plain > plain.txt")));

    // The baseline, described in this process.
    const Indexed here = indexFolder(disk.path(), nullptr);
    // These checks prove the baseline really described movies, sounds and archive members. Without
    // them, two runs that described nothing would still match.
    QCOMPARE(extraInfoOf(QStringLiteral("movie.mkv")).isEmpty(), false);
    QCOMPARE(extraInfoOf(QStringLiteral("tone.flac")).isEmpty(), false);
    QCOMPARE(membersOf(QStringLiteral("members.7z")), 2);
    // clockRunningFor({}) never advances, so the 10-second limit cannot be reached however slow
    // the machine.
    LibraryDescriber describer(realWorker, 10, clockRunningFor({}));
    const Indexed there = indexFolder(disk.path(), &describer);
    QCOMPARE(there.lines, here.lines);
    QVERIFY(!here.saved.isEmpty());
    // Byte-for-byte equality of the saved catalogues, on top of equal log lines.
    QVERIFY(there.saved == here.saved);
}

void LibraryDescriberTest::failingFileKeepsItsPlainRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    // %1 takes the folder and %2 the file name, filled in at the comparison. The "2 seconds"
    // matches the limit the test gives the describer.
    const QString prefix = QStringLiteral("%1/%2 could not be described: its reader ");
    QTest::newRow("hangs") << "hang.mkv" << prefix + QStringLiteral("did not finish within 2 seconds.");
    QTest::newRow("dies") << "crash.flac" << prefix + QStringLiteral("stopped unexpectedly.");
    QTest::newRow("leaves") << "quit.7z" << prefix + QStringLiteral("stopped unexpectedly.");
    QTest::newRow("answers nonsense") << "garbage.mp4" << prefix + QStringLiteral("stopped unexpectedly.");
    QTest::newRow("runs out of memory") << "oom.mov" << prefix + QStringLiteral("ran out of memory.");
}

void LibraryDescriberTest::failingFileKeepsItsPlainRecord()
{
    QFETCH(QString, name);
    QFETCH(QString, line);
    // The out-of-memory row is skipped when memoryCapBySanitizer is set.
    if (memoryCapBySanitizer && name.startsWith(QLatin1String("oom")))
        QSKIP("under AddressSanitizer a failed new ends the worker with the sanitizer's report");
    if (QStandardPaths::findExecutable(QStringLiteral("7z")).isEmpty())
        QSKIP("7z is not installed");
    // An archive described before and after the failing file: the worker is replaced.
    QTemporaryDir disk;
    // Two one-member archives are made, then 5000 zero bytes under the row's name. Since a.7z and
    // z.7z keep describing correctly around the failing file, work continues after the failure.
    QVERIFY(run(disk.path(), QStringLiteral("echo one > one.txt && 7z a -bd a.7z one.txt >/dev/null && cp a.7z z.7z"
                                            " && rm one.txt && head -c 5000 /dev/zero > ")
                                 + name));
    // Only the row's own file runs the clock, so only it can reach the 2-second limit.
    LibraryDescriber describer(misbehavingWorker, 2, clockRunningFor({name}));
    const Indexed indexed = indexFolder(disk.path(), &describer);
    // Exactly one log line, naming this file's full path.
    QCOMPARE(indexed.lines, QStringList{line.arg(disk.path(), name)});
    QCOMPARE(membersOf(QStringLiteral("a.7z")), 1);
    QCOMPARE(membersOf(QStringLiteral("z.7z")), 1);
    QCOMPARE(membersOf(name), 0);
    QCOMPARE(extraInfoOf(name), QString());
    // value_or(0) keeps the index valid if the record is missing. The plain record must still
    // carry the file's 5000-byte size.
    QCOMPARE(catalogue.fileRecords[recordNamed(name).value_or(0)].size, quint64(5000));
}

// Files found to make the libraries hang or take gigabytes: a movie made by
// ffmpeg with one byte changed, and 7z archives whose start header is sound
// but whose header claims a hundred million substreams or ten million files.
void LibraryDescriberTest::damagedFilesCostOnlyThemselves()
{
    for (const char *tool : {"ffmpeg", "7z"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP("ffmpeg or 7z is not installed");
    QTemporaryDir disk;
    const QString movie = QStringLiteral(
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=duration=2:size=64x48:rate=5 -f lavfi -i "
        "sine=duration=2:sample_rate=8000 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1 "
        "-c:v libx264 -preset ultrafast -threads 1 -x264-params nal-hrd=none -c:a aac -b:a 32k ");
    // movie.mkv is copied from hang.mkv before any byte is changed, so it is the same movie left
    // whole.
    QVERIFY(run(disk.path(), movie + QStringLiteral("hang.mkv && ") + movie + QStringLiteral("grow.mov && cp hang.mkv movie.mkv")
                                 + QStringLiteral(" && echo one > one.txt && 7z a -bd members.7z one.txt >/dev/null && rm one.txt")));
    // The Tracks element's identifier spoiled in the Matroska movie, the edit
    // list's entry count in the QuickTime movie.
    for (const auto &[name, offset, was] : {std::tuple{"hang.mkv", 257, 0x54}, std::tuple{"grow.mov", 16124, 0x00}}) {
        QFile file(disk.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // If the byte at the offset is not the expected one, this ffmpeg wrote a different file
        // and the test skips rather than spoiling an unknown byte.
        if (bytes.size() <= offset || uchar(bytes[offset]) != was)
            QSKIP("this ffmpeg writes other bytes than the ones known to hurt");
        bytes[offset] = char(0xFF);
        // Writing from the start with the same length replaces just the one byte; the file's size
        // is unchanged.
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
    }
    const auto write = [&disk](const char *name, const char *hex) {
        QFile file(disk.filePath(QLatin1String(name)));
        // False when the file cannot be opened or nothing is written.
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray::fromHex(hex)) > 0;
    };
    QVERIFY(write("substreams.7z",
                  "377abcaf271c00041dcbb015060000000000000048000000000000000f701194"
                  "68656c6c6f0a0104060004090600000000070b04000101000101000101000101"
                  "000c0600000000080de500e1f5e500e1f5e500e1f5e500e1f500000501110d00"
                  "61002e0074007800740000000000"));
    QVERIFY(write("files.7z",
                  "377abcaf271c0004e89e375b060000000000000021000000000000006caa129d"
                  "68656c6c6f0a0104060001090600070b01000101000c0600080de08096980000"
                  "05e08096980000"));
    const QStringList damaged{QStringLiteral("hang.mkv"), QStringLiteral("grow.mov"), QStringLiteral("substreams.7z"),
                              QStringLiteral("files.7z")};
    // Only the four damaged files run the clock, so each can reach the 5-second limit without the
    // healthy files ever doing so.
    LibraryDescriber describer(realWorker, 5, clockRunningFor(damaged));
    const Indexed indexed = indexFolder(disk.path(), &describer);
    for (const QString &name : damaged) {
        // Each damaged file is named in exactly one log line and keeps a plain record with no text
        // and no members.
        QCOMPARE(indexed.lines.filter(disk.filePath(name)).size(), 1);
        QCOMPARE(extraInfoOf(name), QString());
        QCOMPARE(membersOf(name), 0);
    }
    // Four lines in all: no healthy file logged anything.
    QCOMPARE(indexed.lines.size(), 4);
    // The whole copy of the movie and the healthy archive are still described after the failures.
    QVERIFY(!extraInfoOf(QStringLiteral("movie.mkv")).isEmpty());
    QCOMPARE(membersOf(QStringLiteral("members.7z")), 1);
}

void LibraryDescriberTest::stopEndsTheWait()
{
    QTemporaryDir disk;
    // The same name as the "hangs" row of failingFileKeepsItsPlainRecord.
    QVERIFY(run(disk.path(), QStringLiteral("head -c 5000 /dev/zero > hang.mkv")));
    // A 600-second limit and the default clock: only the stop request can end this wait in time.
    LibraryDescriber describer(misbehavingWorker, 600);
    StopToken stop;
    // Runs while the describer waits: the file's events run nowhere else.
    QTimer::singleShot(100, [&stop] { stop.request(); });
    const Indexed indexed = indexFolder(disk.path(), &describer, stop);
    // Not the limit, which no test waits out: it would have said so.
    QCOMPARE(indexed.lines, QStringList());
    QCOMPARE(extraInfoOf(QStringLiteral("hang.mkv")), QString());
}

void LibraryDescriberTest::missingWorkerIsSaidPerFile()
{
    QTemporaryDir disk;
    QVERIFY(run(disk.path(), QStringLiteral("head -c 100 /dev/zero > a.mkv && head -c 100 /dev/zero > b.flac")));
    // A path inside the temporary folder that is never created.
    LibraryDescriber describer(disk.filePath(QStringLiteral("no-such-worker")));
    const Indexed indexed = indexFolder(disk.path(), &describer);
    // One line per file, not one for the whole walk.
    QCOMPARE(indexed.lines.size(), 2);
    for (const QString &line : indexed.lines)
        QVERIFY2(line.contains(QLatin1String("its reader could not be started")), qPrintable(line));
}

void LibraryDescriberTest::answersSurviveAnySplit()
{
    QList<LibraryMember> members;
    // 3000 members whose names hold non-ASCII characters. Every member whose index is a multiple
    // of 3 has no time, so both forms of the time are covered.
    for (int i = 0; i < 3000; ++i)
        members << LibraryMember{QStringLiteral("dir/member %1 \u00e9\u4e2d").arg(i), quint64(i) * 1000,
                                 i % 3 ? std::optional<quint64>(132000000000000000ull + quint64(i)) : std::nullopt};
    const QByteArray bytes = encoded(members, QByteArrayLiteral("96x64, 2 seconds"), LibraryEnd::corrupt);
    // More than 128 KiB, so the members cannot fit in a single frame.
    QVERIFY(bytes.size() > 2 * 64 * 1024); // several members frames
    // Piece sizes of one byte, an odd size that cuts frames at shifting points, a page, and the
    // whole stream at once.
    for (const int piece : {1, 7, 4096, int(bytes.size())}) {
        AnswerDecoder decoder;
        HeardAnswers heard;
        AnswerDecoder::State state = AnswerDecoder::State::waiting;
        // The state must stay waiting until the last piece. The final piece is the remainder: for
        // example, 10 bytes in pieces of 7 gives 7 and then 3.
        for (int at = 0; at < bytes.size(); at += piece) {
            QCOMPARE(state, AnswerDecoder::State::waiting);
            state = decoder.take(bytes.constData() + at, std::min(piece, int(bytes.size()) - at), heard);
        }
        // Only the complete stream reports ended, with the end value that was encoded.
        QCOMPARE(state, AnswerDecoder::State::ended);
        QCOMPARE(decoder.end(), LibraryEnd::corrupt);
        QCOMPARE(heard.members.size(), members.size());
        for (int i = 0; i < members.size(); ++i) {
            QCOMPARE(heard.members[i].name, members[i].name);
            QCOMPARE(heard.members[i].size, members[i].size);
            QCOMPARE(heard.members[i].fileTime, members[i].fileTime);
        }
        QCOMPARE(heard.descriptions, QList<QByteArray>{QByteArrayLiteral("96x64, 2 seconds")});
    }
}

void LibraryDescriberTest::malformedAnswers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A valid end frame, kind 4 with value 1, used to close rows whose fault lies earlier.
    const QByteArray end = frame(4, QByteArray(1, 1));
    const auto member = [](quint32 units, const QByteArray &rest) {
        QByteArray bytes;
        for (int i = 0; i < 4; ++i)
            bytes.append(char(units >> (8 * i)));
        return bytes + rest;
    };
    // Eight bytes of size, a time flag of 0, then eight bytes of time.
    const QByteArray sizeAndTime = QByteArray(8, 0) + char(0) + QByteArray(8, 0);
    // A length of zero leaves no room even for the kind byte.
    QTest::newRow("empty frame") << QByteArray(4, 0);
    // The length 0xffffffff cannot be accepted, whatever follows.
    QTest::newRow("frame larger than any") << QByteArray::fromHex("ffffffff02");
    QTest::newRow("unknown kind") << frame(9, QByteArray(3, 0));
    QTest::newRow("a request from the worker") << frame(1, QByteArray(1, 1));
    // The valid end that follows ensures the rejection comes from the empty members frame itself.
    QTest::newRow("empty members frame") << frame(2, QByteArray()) + end;
    // The name claims 0x7fffffff units, far beyond the 17 bytes that follow it.
    QTest::newRow("name longer than its frame") << frame(2, member(0x7fffffff, sizeAndTime));
    QTest::newRow("member cut short") << frame(2, member(1, QByteArray(2, 'a') + QByteArray(8, 0)));
    QTest::newRow("time flag neither 0 nor 1")
        << frame(2, member(0, QByteArray(8, 0) + char(2) + QByteArray(8, 0)));
    QTest::newRow("end without its value") << frame(4, QByteArray());
    QTest::newRow("end of an unknown kind") << frame(4, QByteArray(1, 9));
    // Anything after a valid end is rejected.
    QTest::newRow("end with more after it") << end + frame(3, QByteArray("x"));
}

void LibraryDescriberTest::malformedAnswers()
{
    QFETCH(QByteArray, bytes);
    AnswerDecoder decoder;
    HeardAnswers heard;
    // Every malformed row must be reported as garbled by a single take call over the whole input.
    QCOMPARE(decoder.take(bytes.constData(), bytes.size(), heard), AnswerDecoder::State::garbled);
}

void LibraryDescriberTest::refusedMembersEndTheJob()
{
    const QByteArray bytes = encoded({LibraryMember{QStringLiteral("a"), 1, std::nullopt},
                                      LibraryMember{QStringLiteral("b"), 2, std::nullopt}},
                                     QByteArray(), LibraryEnd::done);
    AnswerDecoder decoder;
    HeardAnswers heard;
    // Refuses on the first member, so the decoder must stop at once.
    heard.memberLimit = 1;
    QCOMPARE(decoder.take(bytes.constData(), bytes.size(), heard), AnswerDecoder::State::refused);
    // The second member is never delivered after the refusal.
    QCOMPARE(heard.members.size(), 1);
}

QTEST_GUILESS_MAIN(LibraryDescriberTest)
#include "tst_libraryDescriber.moc"
