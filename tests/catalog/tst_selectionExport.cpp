// Getting the selection out: CSV lines as a spreadsheet reads them back, and
// the names copied to the clipboard.

#include "catalogBuilder.h"
#include "fileBytes.h"
#include "fileSizeLimit.h"
#include "ordinaryUser.h"
#include "specialFiles.h"
#include "catalog/store/catalogStore.h"
#include "catalog/text/fieldTexts.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/text/selectionExport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Parses CSV as RFC 4180 reads it: every value must be quoted (as the export
// writes them), quotes inside doubled, lines ending in CR LF.
QList<QStringList> parseCsv(const QByteArray &bytes, QString *problem)
{
    QList<QStringList> lines;
    const QString text = QString::fromUtf8(bytes);
    QStringList line;
    int i = 0;
    while (i < text.size()) {
        // A value that does not open with a quote is rejected outright, so an export writing any
        // bare value fails the tests.
        if (text[i] != QLatin1Char('"')) {
            *problem = QStringLiteral("unquoted value at %1").arg(i);
            return {};
        }
        QString value;
        // The loop starts just past the opening quote. A doubled quote adds one quote and goes on;
        // a lone quote ends the value. For example, "say ""hi""" reads as say "hi": the middle
        // pairs each add one quote, and the last quote, followed by a comma or CR, closes it.
        for (++i;; ++i) {
            if (i >= text.size()) {
                *problem = QStringLiteral("open quote at the end");
                return {};
            }
            if (text[i] == QLatin1Char('"')) {
                if (text.mid(i, 2) != QLatin1String("\"\""))
                    break;
                ++i;
            }
            value += text[i];
        }
        line << value;
        // Steps over the closing quote so the separator check looks at the next character.
        ++i;
        // After a value, only a comma or CR LF may follow. A bare LF, a space, or a second quoted
        // value is reported with its offset.
        if (text.mid(i, 1) == QLatin1String(",")) {
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("\r\n")) {
            i += 2;
            lines << line;
            line.clear();
        } else {
            *problem = QStringLiteral("no comma or CR LF after a value at %1").arg(i);
            return {};
        }
    }
    // A final line without CR LF is reported, and its values are not added to the result. Empty
    // input returns no lines and no problem.
    if (!line.isEmpty())
        *problem = QStringLiteral("last line without CR LF");
    return lines;
}

// What the fixture's records are.
struct Fixture
{
    // Each member is the index in fileRecords of one kind of record the tests select.
    quint32 volumePlaceholder, directoryPlaceholder, plainFile, noDot, archive, member;
};

Fixture buildFixture()
{
    using namespace catalogBuilder;
    start(64, 8, 4);
    Fixture records{};
    // The count just before beginVolume is the index of the record that call adds next, which the
    // expected CSV shows as the volume's placeholder.
    records.volumePlaceholder = catalogue.fileRecordCount;
    // Quotes in the volume name test doubled quotes inside a value.
    beginVolume(QStringLiteral("Disk \"One\""));
    catalogue.texts.setText(catalogue.fileRecords[records.volumePlaceholder], RecordText::comment,
                            QStringLiteral("the box, shelf 2"));
    records.directoryPlaceholder = catalogue.fileRecordCount;
    // The non-ASCII directory name tests that values come out as UTF-8.
    const quint32 docs = addDirectory(QStringLiteral("/docs/été"));
    // The comma and quotes in the name test that both stay inside one quoted value.
    records.plainFile = addFile(utf8("Résumé, \"final\".txt"), docs, 1234567);
    FileRecord &plain = catalogue.fileRecords[records.plainFile];
    plain.date = QDate(2024, 2, 29);
    // The time is stored as milliseconds since midnight; the expected line shows it as 07:08:09
    // after the date.
    plain.time = QTime(7, 8, 9).msecsSinceStartOfDay();
    catalogue.texts.setText(plain, RecordText::comment, QStringLiteral("say \"hi\""));
    catalogue.texts.setText(plain, RecordText::extraInfo, QStringLiteral("800x600x24"));
    records.noDot = addFile(QStringLiteral("README"), docs, 0);
    catalogue.fileRecords[records.noDot].date = QDate(2001, 1, 2);
    // With a time of -1, the expected timestamp is the date followed by a space and nothing else.
    catalogue.fileRecords[records.noDot].time = -1;
    records.archive = addFile(QStringLiteral("pack.zip"), docs, 99);
    // The member's Archive column in the export shows the name of the archive record it is added
    // under.
    records.member = addMember(QStringLiteral("inner.c"), records.archive);
    catalogue.texts.setText(catalogue.fileRecords[records.member], RecordText::category, QStringLiteral("src"));
    endVolume();
    return records;
}

// Fields and labels pair up by position; the labels become the header row.
const CsvColumns allColumns{{FilenameField, ExtensionField, VolumeField, SubdirectoryField, ArchiveField, SizeField,
                             TimestampField, CategoryField, CommentField, ExtraInfoField},
                            {QStringLiteral("Filename"), QStringLiteral("Extension"), QStringLiteral("Volume"),
                             QStringLiteral("Subdirectory"), QStringLiteral("Archive"), QStringLiteral("Size"),
                             QStringLiteral("Timestamp"), QStringLiteral("Category"), QStringLiteral("Comment"),
                             QStringLiteral("Extra info")}};

// The sink accepts every block and ignores the entry counts. The result is the whole export in one
// array, which other tests use as the reference output.
QByteArray exported(const CsvColumns &columns, bool withHeader)
{
    QByteArray bytes;
    const auto keep = [&bytes](const QByteArray &block, quint32) {
        bytes += block;
        return true;
    };
    // A failure only warns. The partial bytes are still returned and then fail the comparisons.
    if (!writeCsvExport(keep, catalogue, columns, withHeader, QStringLiteral("yyyy-MM-dd")))
        qWarning() << "export failed";
    return bytes;
}

// A selection whose export takes several blocks: 2,000 short lines, one
// longer than a block, and 2,000 more. Returns its entries.
quint32 buildManyBlocks()
{
    using namespace catalogBuilder;
    start(4100, 8, 4);
    beginVolume(QStringLiteral("Disk"));
    const quint32 docs = addDirectory(QStringLiteral("/docs"));
    QList<quint32> entries;
    // i runs from 0 to 4000 inclusive, giving 4,001 files; file i has size i.
    for (int i = 0; i <= 4000; ++i)
        entries << addFile(QStringLiteral("file %1.txt").arg(i), docs, quint64(i));
    // The 150,000-character comment on entry 2000 makes its line longer than a block, with 2,000
    // short lines on either side.
    catalogue.texts.setText(catalogue.fileRecords[entries[2000]], RecordText::comment,
                            QString(150000, QLatin1Char('c')));
    endVolume();
    // Only files are selected, so the returned count matches the selection's length.
    setSelection(entries);
    return quint32(entries.size());
}

// An unopenable file yields a marker rather than empty bytes. A missing file therefore cannot pass
// as an expected empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class tst_SelectionExport : public QObject
{
    Q_OBJECT

private slots:
    // Each test builds its own catalogue after this reset.
    void init() { catalogBuilder::resetWithSmallCapacities(); }

    void recordsReadBackAsExported()
    {
        const Fixture records = buildFixture();
        // The selection order sets the line order of the export, one line per entry after the
        // header.
        setSelection({records.volumePlaceholder, records.directoryPlaceholder, records.plainFile, records.noDot,
                      records.archive, records.member});
        QString problem;
        const QList<QStringList> lines = parseCsv(exported(allColumns, true), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString disk = QStringLiteral("Disk \"One\"");
        const QString docs = utf8("/docs/été");
        const QString e; // an empty value
        const QString built = QStringLiteral("2019-05-06 10:20:30"); // the builder's stamp
        // Placeholders export a marker name with only their volume, directory, and text columns
        // filled. README has no extension, so that column is empty.
        const QList<QStringList> expected{
            allColumns.labels,
            {QStringLiteral("<Volume>"), e, disk, e, e, e, e, e, QStringLiteral("the box, shelf 2"), e},
            {QStringLiteral("<Subdir>"), e, disk, docs, e, e, e, e, e, e},
            {utf8("Résumé, \"final\".txt"), QStringLiteral("txt"), disk, docs, e, QStringLiteral("1234567"),
             QStringLiteral("2024-02-29 07:08:09"), e, QStringLiteral("say \"hi\""), QStringLiteral("800x600x24")},
            {QStringLiteral("README"), e, disk, docs, e, QStringLiteral("0"), QStringLiteral("2001-01-02 "), e, e, e},
            {QStringLiteral("pack.zip"), QStringLiteral("zip"), disk, docs, e, QStringLiteral("99"), built, e, e, e},
            {QStringLiteral("inner.c"), QStringLiteral("c"), disk, docs, QStringLiteral("pack.zip"),
             QStringLiteral("100"), built, QStringLiteral("src"), e, e},
        };
        // The line count is checked first. Each line is then joined with '|' so a mismatch prints
        // the whole line.
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i].join(QLatin1Char('|')), expected[i].join(QLatin1Char('|')));
    }

    // The shown fields in field order, whatever the grid's order; labels quoted like values.
    void columnsAndHeader_data()
    {
        QTest::addColumn<bool>("withHeader");
        QTest::addColumn<QByteArray>("text");
        // With a header, the labels are quoted like values and the quotes in "Name "of" file" are
        // doubled. Without one, only the data line is written.
        QTest::newRow("new file") << true
                                  << QByteArray("\"Name \"\"of\"\" file\",\"Size\",\"Comment\"\r\n"
                                                "\"R\xC3\xA9sum\xC3\xA9, \"\"final\"\".txt\",\"1234567\","
                                                "\"say \"\"hi\"\"\"\r\n");
        QTest::newRow("appending") << false
                                   << QByteArray("\"R\xC3\xA9sum\xC3\xA9, \"\"final\"\".txt\",\"1234567\","
                                                 "\"say \"\"hi\"\"\"\r\n");
    }
    void columnsAndHeader()
    {
        QFETCH(bool, withHeader);
        QFETCH(QByteArray, text);
        const Fixture records = buildFixture();
        setSelection({records.plainFile});
        // Columns are given in field order here: Filename, Size, Comment.
        const CsvColumns columns{{FilenameField, SizeField, CommentField},
                                 {QStringLiteral("Name \"of\" file"), QStringLiteral("Size"), QStringLiteral("Comment")}};
        QCOMPARE(exported(columns, withHeader), text);
    }

    // Blocks of about 64 KB, each with the entries it completes; one that
    // cannot be written ends the export.
    void blocksAndTheirEntries_data()
    {
        QTest::addColumn<int>("failingBlock"); // -1: none fails
        QTest::newRow("every block written") << -1;
        QTest::newRow("first block fails") << 0;
        QTest::newRow("second block fails") << 1;
    }
    void blocksAndTheirEntries()
    {
        QFETCH(int, failingBlock);
        const quint32 entries = buildManyBlocks();
        QByteArray bytes;
        QList<quint32> entriesDone;
        // entriesDone.size() counts the blocks accepted so far. The block whose index equals
        // failingBlock is refused; for example, with 1, the first block is kept, the second is
        // refused, and the export returns false after one entry.
        const auto put = [&](const QByteArray &block, quint32 done) {
            if (entriesDone.size() == failingBlock)
                return false;
            bytes += block;
            entriesDone << done;
            return true;
        };
        QCOMPARE(writeCsvExport(put, catalogue, allColumns, true, QStringLiteral("yyyy-MM-dd")), failingBlock < 0);
        if (failingBlock >= 0) {
            QCOMPARE(entriesDone.size(), failingBlock);
            return;
        }
        // A successful export in many blocks must join into exactly the single-sink reference.
        QCOMPARE(bytes, exported(allColumns, true));
        QVERIFY(entriesDone.size() > 3);
        // The done counts are cumulative, never decrease, and end at 4,001, the number of selected
        // entries.
        QVERIFY(std::is_sorted(entriesDone.cbegin(), entriesDone.cend()));
        QCOMPARE(entriesDone.last(), entries);
        // A block goes out as soon as a line fills it: the long line ends one.
        QVERIFY(entriesDone.contains(2001u));
    }

    void progressAndStop_data()
    {
        // outcome holds a CsvFileResult outcome as an int so it can go in a data column.
        QTest::addColumn<QString>("target"); // "new", "old", "fifo"
        QTest::addColumn<bool>("append");
        QTest::addColumn<int>("reader"); // of a FIFO: 0 none, 1 slow, 2 stalled
        QTest::addColumn<int>("stopAt"); // the progress call that stops; 0: none
        QTest::addColumn<int>("outcome");
        QTest::newRow("new file") << "new" << false << 0 << 0 << int(CsvFileResult::Written);
        QTest::newRow("slow FIFO reader") << "fifo" << false << 1 << 0 << int(CsvFileResult::Written);
        // Stopped on the first progress call, a new file fails in the same way a failed write
        // does.
        QTest::newRow("new file stopped") << "new" << false << 0 << 1 << int(CsvFileResult::WriteFailed);
        QTest::newRow("overwrite stopped") << "old" << false << 0 << 2 << int(CsvFileResult::WriteFailed);
        QTest::newRow("append stopped") << "old" << true << 0 << 2 << int(CsvFileResult::WriteFailed);
        // The pipe is full after the first piece: the second call comes while it waits.
        QTest::newRow("stalled FIFO reader stopped")
            << "fifo" << false << 2 << 2 << int(CsvFileResult::PartlyWritten);
    }
    // The export tells the entries written as it goes; stopped, it fails as
    // any failed export does and says it was stopped.
    void progressAndStop()
    {
        QFETCH(QString, target);
        QFETCH(bool, append);
        QFETCH(int, reader);
        QFETCH(int, stopAt);
        QFETCH(int, outcome);
        const quint32 entries = buildManyBlocks();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.csv"));
        // For the "old" target, these bytes must survive a stopped overwrite or append unchanged.
        const QByteArray old("\"old\"\r\n");
        if (target == QLatin1String("old"))
            QVERIFY(writeFileBytes(path, old));
        // The reader exists only for the FIFO target and is attached after the FIFO is made. With
        // reader 2, no reading is started here.
        std::optional<FifoReader> fifoReader;
        if (target == QLatin1String("fifo")) {
            QVERIFY(makeFifo(path));
            fifoReader.emplace(path);
            if (reader == 1)
                fifoReader->startReading(4096, std::chrono::milliseconds(1));
        }
        QList<qint64> told;
        // Each count is recorded before the check. Since the list is never empty at that point,
        // stopAt 0 never matches and the export runs to the end.
        const auto progress = [&](qint64 done) {
            told << done;
            return told.size() != stopAt;
        };
        const CsvFileResult result
            = exportCsvFile(path, append, catalogue, allColumns, QStringLiteral("yyyy-MM-dd"), progress);
        QCOMPARE(int(result.outcome), outcome);
        QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
        // Every row with no stop writes with append off, so the pipe or file must hold the whole
        // export with its header.
        if (stopAt == 0) {
            QVERIFY(result.error.isEmpty());
            QCOMPARE(told.last(), qint64(entries));
            const QByteArray whole = exported(allColumns, true);
            QCOMPARE(fifoReader ? fifoReader->bytes() : readFileBytes(path), whole);
            return;
        }
        // A stopped export reports its own message rather than a system error.
        QCOMPARE(result.error, QStringLiteral("the write was stopped"));
        QCOMPARE(told.size(), stopAt);
        // The stop must come before the last entry is reported.
        QVERIFY(told.last() < qint64(entries));
        // A FIFO must still be a FIFO afterwards, and an existing file must keep its old bytes.
        if (target == QLatin1String("fifo"))
            QVERIFY(isNode(path, S_IFIFO));
        else if (target == QLatin1String("old"))
            QCOMPARE(readFileBytes(path), old);
        // A stopped new file leaves nothing in the folder. The other targets leave only out.csv.
        QCOMPARE(folderEntries(folder.path()), target == QLatin1String("new") ? QStringList()
                                                                              : QStringList{QStringLiteral("out.csv")});
    }

    void fullDiskLeavesFileAsItWas_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("append");
        QTest::addColumn<FillPoint>("point");
        // Each fill point gives three rows: a new file, an overwrite, and an append.
        for (const auto &[point, where] : fillPoints) {
            QTest::addRow("new file, disk full %s", where) << false << false << point;
            QTest::addRow("overwrite, disk full %s", where) << true << false << point;
            QTest::addRow("append, disk full %s", where) << true << true << point;
        }
    }

    // Wherever the disk fills, the export fails with the system's reason and
    // the file is as it was: none when it was new, its old lines otherwise. A
    // disk with room for exactly the export takes it whole.
    void fullDiskLeavesFileAsItWas()
    {
        QFETCH(bool, existing);
        QFETCH(bool, append);
        QFETCH(FillPoint, point);
        const Fixture records = buildFixture();
        // A line longer than a block, and lines before and after it.
        catalogue.texts.setText(catalogue.fileRecords[records.plainFile], RecordText::comment,
                                QString(150000, QLatin1Char('c')));
        setSelection({records.volumePlaceholder, records.plainFile, records.noDot, records.member});
        // When appending, no header is written, so the reference is taken without one. written is
        // what the export adds to the file.
        const QByteArray written = exported(allColumns, !append);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.csv"));
        const QByteArray old("\"old\",\"lines\"\r\n");
        if (existing) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        }
        // Appended lines go after the old ones; a new or replaced file starts empty.
        const rlim_t start = append ? rlim_t(old.size()) : 0;

        CsvFileResult result;
        {
            // The size limit lasts only for this scope, covering the file's starting size plus
            // fillLimit's amount for this point. It ends before the checks and before the second
            // export.
            const FileSizeLimit limit(start + fillLimit(point, rlim_t(written.size())));
            result = exportCsvFile(path, append, catalogue, allColumns, QStringLiteral("yyyy-MM-dd"));
        }
        QCOMPARE(int(result.outcome), int(CsvFileResult::WriteFailed));
        // This is the system's message for a write past the process's file size limit.
        QCOMPARE(result.error, QStringLiteral("File too large"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 existing ? QStringList{QStringLiteral("out.csv")} : QStringList());
        if (existing)
            QCOMPARE(readAll(path), old);

        {
            // A limit equal to the final size must let the export through whole.
            const FileSizeLimit limit(start + rlim_t(written.size()));
            result = exportCsvFile(path, append, catalogue, allColumns, QStringLiteral("yyyy-MM-dd"));
        }
        QCOMPARE(int(result.outcome), int(CsvFileResult::Written));
        // On overwrite the old lines are gone; on append the new lines follow them.
        QCOMPARE(readAll(path), (append ? old : QByteArray()) + written);
    }

    void exportToSpecialFiles_data()
    {
        QTest::addColumn<bool>("append");
        QTest::addColumn<SpecialFile>("kind");
        QTest::newRow("overwriting a FIFO") << false << SpecialFile::fifo;
        QTest::newRow("appending to a FIFO") << true << SpecialFile::fifo;
        QTest::newRow("overwriting a null device") << false << SpecialFile::nullDevice;
    }
    // The export goes to the pipe or the device, which stays what it was.
    void exportToSpecialFiles()
    {
        QFETCH(bool, append);
        QFETCH(SpecialFile, kind);
        const Fixture records = buildFixture();
        setSelection({records.plainFile, records.noDot});
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.csv"));
        // A non-empty result is the reason the special file could not be made here, and it skips
        // the row.
        const QByteArray unusable = makeSpecialFile(path, kind);
        if (!unusable.isEmpty())
            QSKIP(unusable.constData());
        std::optional<FifoReader> reader;
        // The reader is attached before the export so that writes into the pipe have something
        // draining it.
        if (kind == SpecialFile::fifo)
            reader.emplace(path);
        const CsvFileResult result = exportCsvFile(path, append, catalogue, allColumns, QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(int(result.outcome), int(CsvFileResult::Written));
        if (reader)
            QCOMPARE(reader->bytes(), exported(allColumns, !append));
        // The path must still be the same kind of node and not have been replaced by a regular
        // file.
        QVERIFY(isSpecialFile(path, kind));
        QCOMPARE(folderEntries(folder.path()), QStringList{QStringLiteral("out.csv")});
    }

    void overwriteInPlace_data()
    {
        QTest::addColumn<OverwriteOnly>("where");
        QTest::newRow("folder where nothing can be made") << OverwriteOnly::closedFolder;
        QTest::newRow("another user's file in a shared folder") << OverwriteOnly::sharedFolder;
    }
    // Overwriting a file that no other file may take the place of (in a
    // folder where nothing can be made, or another user's in a folder shared
    // as the system's temporary folder is) writes it in place; a failure
    // there is told apart, for the file may be cut short.
    void overwriteInPlace()
    {
        QFETCH(OverwriteOnly, where);
        const Fixture records = buildFixture();
        setSelection({records.plainFile, records.noDot});
        const QByteArray written = exported(allColumns, true);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("\"old\"\r\n") == 7);
        old.close();
        CsvFileResult failed;
        CsvFileResult whole;
        {
            std::optional<OrdinaryUser> user;
            // This sets up the folder and may switch to an ordinary user, held in user until the
            // enclosing block ends.
            if (!actWhereOnlyOverwriting(user, where, folder.path(), path))
                QSKIP("No ordinary user to act as");
            {
                // With a 20-byte limit, the in-place write stops after 20 bytes. The file is left
                // holding the new export's first 20 bytes, which is why the outcome is
                // PartlyWritten rather than WriteFailed.
                const FileSizeLimit limit(20);
                failed = exportCsvFile(path, false, catalogue, allColumns, QStringLiteral("yyyy-MM-dd"));
            }
            QCOMPARE(readAll(path), written.left(20));
            // Without a limit, the second export writes the whole file in place.
            whole = exportCsvFile(path, false, catalogue, allColumns, QStringLiteral("yyyy-MM-dd"));
        }
        QCOMPARE(int(failed.outcome), int(CsvFileResult::PartlyWritten));
        QCOMPARE(failed.error, QStringLiteral("File too large"));
        QCOMPARE(int(whole.outcome), int(CsvFileResult::Written));
        QCOMPARE(readAll(path), written);
        // No temporary file may be left beside out.csv.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.csv")});
    }

    void namesOfTheSelection()
    {
        const Fixture records = buildFixture();
        // Placeholders are mixed into the selection. Only file names appear, each followed by a
        // newline, in selection order.
        setSelection({records.member, records.volumePlaceholder, records.plainFile, records.directoryPlaceholder,
                      records.noDot});
        QList<quint32> told;
        // In this case the callback is called once, with 0.
        const std::optional<QString> names = selectedNamesText(catalogue, [&told](quint32 at) { told << at; });
        QVERIFY(names);
        QCOMPARE(*names, utf8("inner.c\nRésumé, \"final\".txt\nREADME\n"));
        QCOMPARE(told, QList<quint32>{0});
        setSelection({records.volumePlaceholder, records.directoryPlaceholder});
        // A selection of placeholders only gives an engaged optional holding an empty string, not
        // an empty optional. This call passes no callback.
        QCOMPARE(selectedNamesText(catalogue), std::optional<QString>(QString()));
    }

    void clipboardLimit_data()
    {
        QTest::addColumn<quint64>("count");
        QTest::addColumn<bool>("fits");
        // The boundary lies between 40 × 53,687,091 = 2,147,483,640 and 40 × 53,687,092 =
        // 2,147,483,680, on either side of 2^31 = 2,147,483,648.
        QTest::newRow("last that fits") << quint64(53687091) << true;
        QTest::newRow("first too many") << quint64(53687092) << false;
        // 40 times this is 2^32 + 24: 32-bit arithmetic would let it pass.
        QTest::newRow("wraps in 32 bits") << quint64(107374183) << false;
        // 0xFFFFFFFF is the largest count a quint32 selection size can hold.
        QTest::newRow("largest selection") << quint64(0xFFFFFFFF) << false;
    }
    void clipboardLimit()
    {
        QFETCH(quint64, count);
        QFETCH(bool, fits);
        QCOMPARE(selectionFitsClipboard(count), fits);
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(tst_SelectionExport)
#include "tst_selectionExport.moc"
