// The main window's two commands that hand the selection to other programs:
// CSV export through its file dialog and question, and names to the clipboard.

#include "../catalog/catalogBuilder.h"
#include "app/mainWindow.h"
#include "app/selectedNamesCopy.h"
#include "catalog/store/catalogStore.h"
#include "catalog/store/programCatalogue.h"
#include "designFixtures.h"
#include "fileDialogDriver.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "specialFiles.h"
#include "startedWindow.h"
#include "writeStopper.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives the main window's CSV export and copy-names-to-clipboard slots. A scripted host records
// message boxes and hands out queued answers, and a dialog driver answers the file dialog. Each
// test gets a fresh host and a window from openWindow, built on a one-file catalogue whose comment
// and grid order the export rows check; cleanup drops both and clears the catalogue. Because the
// file-exists question is asked during the slot call, its answer must be queued before the slot is
// invoked. existsQuestion is that question's exact text.
const QString existsQuestion = QStringLiteral(
    "<html><head/><body><p>File exists.  Append, overwrite or cancel?<p>Appending only makes sense if the current "
    "field list matches the existing csv file.</p></body></html>");

// These are queued into the host as plain ints, in this order: append 0, overwrite 1, cancel 2.
enum ExistsAnswer { AppendAnswer, OverwriteAnswer, CancelAnswer };

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file yields "(missing)", so it never equals the expected content, even when
    // that content is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class tst_ExportCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(settingsArePrivate());
        QVERIFY(directory.isValid());
    }
    void init()
    {
        // Each test gets a fresh host, so messages and answers left by one test never reach the
        // next.
        host = std::make_unique<ScriptedHost>();
        openWindow(QStringLiteral("note"));
    }
    void cleanup()
    {
        window.reset();
        host.reset();
        clearDatabase(catalogue);
    }

    void exportsToTheChosenFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("before"); // null: no file there
        QTest::addColumn<int>("answer");        // -1: no question
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("after");

        const QByteArray header("\"Filename\",\"Size\",\"Comment\"\r\n");
        const QByteArray line("\"a.txt\",\"42\",\"note\"\r\n");
        const QByteArray old("old line\r\n");
        // For example, "list" with no file there is written as list.csv with the header, while
        // "list.CSV" keeps its case and gets no second extension.
        QTest::newRow("new name gets .csv") << "list" << QByteArray() << -1 << "list.csv" << header + line;
        QTest::newRow("new name with .CSV") << "list.CSV" << QByteArray() << -1 << "list.CSV" << header + line;
        // Here "list" itself exists, so no .csv is added, and appending puts the line after the
        // old one without a header.
        QTest::newRow("existing name without .csv")
            << "list" << old << int(AppendAnswer) << "list" << old + line;
        // Typed "list" becomes list.csv, which exists, so the question is asked and overwrite
        // replaces that file with the header and the line.
        QTest::newRow("added .csv names an existing file")
            << "list" << QByteArray() << int(OverwriteAnswer) << "list.csv" << header + line;
        QTest::newRow("append writes no header") << "list.csv" << old << int(AppendAnswer) << "list.csv" << old + line;
        QTest::newRow("overwrite writes the header")
            << "list.csv" << old << int(OverwriteAnswer) << "list.csv" << header + line;
        QTest::newRow("cancel leaves the file") << "list.csv" << old << int(CancelAnswer) << "list.csv" << old;
    }
    void exportsToTheChosenFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, before);
        QFETCH(int, answer);
        QFETCH(QString, written);
        QFETCH(QByteArray, after);
        // Each row gets its own subfolder of the shared directory, so files left by earlier rows
        // cannot raise the question.
        QTemporaryDir folder(directory.filePath(QStringLiteral("XXXXXX")));
        const QString target = folder.filePath(written);
        // "added .csv names an existing file": the file is list.csv, the name typed is "list".
        const QString existing = answer >= 0 && before.isNull() ? target : folder.filePath(chosen);
        // When before is null but a question is expected, the file created is the .csv target and
        // holds "old line". Otherwise the name as typed holds before's bytes.
        if (answer >= 0) {
            QFile stale(existing);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(before.isNull() ? QByteArray("old line\r\n") : before);
        }
        // The answer is queued before the slot runs because the question is asked during that
        // call.
        if (answer >= 0)
            host->answers.enqueue(answer);

        // The driver answers the file dialog with the chosen path and records what the dialog
        // asked for, which is checked after the slot returns.
        DialogDriver driver(DialogDriver::choose(folder.filePath(chosen)));
        QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_csvExportClicked"));

        QCOMPARE(driver.stuck, 0);
        QCOMPARE(driver.seen.size(), 1);
        const SeenDialog &seen = driver.seen.first();
        QCOMPARE(seen.title, QStringLiteral("Csv export file"));
        QCOMPARE(seen.parent, window.get());
        QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("Comma-separated values (*.csv)")});
        QCOMPARE(seen.acceptLabel, QStringLiteral("Export"));
        QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
        QCOMPARE(seen.viewMode, QFileDialog::Detail);
        QCOMPARE(seen.minimumWidth, 750);
        // Rows with an answer expect exactly one message, the question; new files expect none.
        QCOMPARE(host->messages.size(), answer >= 0 ? 1 : 0);
        if (answer >= 0)
            QCOMPARE(host->messages.first().text, existsQuestion);
        QCOMPARE(fileBytes(target), after);
        // Exactly one file must remain: adding an extension made no second file beside the target.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("target"); // "pipe": a FIFO nobody reads
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole"); // else the text's start, the system's reason after it
        // No new file can be made beside it, and it cannot be written itself.
        QTest::newRow("overwriting where nothing can be written") << "/proc/version" << int(OverwriteAnswer)
                                                                  << "Open failed: " << false;
        // Refused at once rather than waiting for a reader.
        QTest::newRow("overwriting a pipe nobody reads")
            << "pipe" << int(OverwriteAnswer) << "Open failed: nobody reads the named pipe (FIFO)" << true;
        // A full disk: the box names the file and the system's reason.
        QTest::newRow("appending to a full device")
            << "/dev/full" << int(AppendAnswer)
            << "The export could not be written to /dev/full (No space left on device). The file was left as it was."
            << true;
    }
    void failuresAreReported()
    {
        QFETCH(QString, target);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        // "pipe" is replaced by a FIFO made in the shared directory; the other targets are system
        // paths used as they stand.
        if (target == QLatin1String("pipe")) {
            target = directory.filePath(QStringLiteral("pipe.csv"));
            QVERIFY(makeFifo(target));
        }
        // Every row answers the question, since each target already exists.
        host->answers.enqueue(answer);
        DialogDriver driver(DialogDriver::choose(target));
        QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_csvExportClicked"));
        QCOMPARE(driver.seen.size(), 1);
        // The failure is the last message; the first is the exists question.
        QCOMPARE(host->messages.last().title, QStringLiteral("Error"));
        if (whole)
            QCOMPARE(host->messages.last().text, text);
        else
            QVERIFY2(host->messages.last().text.startsWith(text) && host->messages.last().text.size() > text.size(),
                     qPrintable(host->messages.last().text));
        QCOMPARE(host->messages.last().icon, CatalogHost::Icon::Warning);
        QCOMPARE(host->messages.size(), 2); // the question, then the failure
        // Afterwards the pipe must still be a FIFO, not a regular file put in its place.
        if (target.endsWith(QLatin1String("pipe.csv")))
            QVERIFY(isNode(target, S_IFIFO));
    }

    // A reader that takes nothing: the window goes on painting under a
    // progress window, whose Stop ends the export as a failure that says so.
    void exportIntoAStalledPipeIsStopped()
    {
        // More than a pipe holds, so that the export waits for its reader.
        openWindow(QString(200000, QLatin1Char('c')));
        // The window is shown and exposed so it can paint while the export waits on the pipe.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTemporaryDir folder(directory.filePath(QStringLiteral("XXXXXX")));
        const QString pipe = folder.filePath(QStringLiteral("pipe.csv"));
        QVERIFY(makeFifo(pipe));
        // Holds the FIFO open as its reader without reading, so the export's writes stall once the
        // pipe fills.
        FifoReader stalled(pipe);
        host->answers.enqueue(OverwriteAnswer);
        DialogDriver driver(DialogDriver::choose(pipe));
        // Created before the slot runs so that it is ready for the progress window raised during
        // the export.
        const WriteStopper user(window.get());
        QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_csvExportClicked"));

        const QString problem = user.problem(QStringLiteral("Csv export"), QStringLiteral("/pipe.csv"));
        // An empty problem means success; any text it returns becomes the failure message.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(host->messages.size(), 2); // the question, then the failure
        QCOMPARE(host->messages.last().text,
                 QStringLiteral("The export could not be written to %1 (the write was stopped). It was written in "
                                "place and may now be cut short.")
                     .arg(pipe));
        QVERIFY(isNode(pipe, S_IFIFO));
        // Only pipe.csv remains: stopping the export left no other file in the folder.
        QCOMPARE(folderEntries(folder.path()), QStringList{QStringLiteral("pipe.csv")});
    }

    void emptySelectionDoesNothing_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::newRow("export") << "slot_csvExportClicked";
        QTest::newRow("clipboard") << "slot_filenameClipboardClicked";
    }
    void emptySelectionDoesNothing()
    {
        QFETCH(QString, slot);
        // showAll(false) followed by invertSelection leaves nothing selected, as the count check
        // confirms.
        window->document().showAll(false);
        window->document().invertSelection();
        QCOMPARE(window->document().catalogue().selectionCount, 0u);
        // If "kept" is still on the clipboard afterwards, the clipboard slot did not write to it.
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        DialogDriver driver;
        QVERIFY(QMetaObject::invokeMethod(window.get(), qPrintable(slot)));
        // No file dialog and no message appear: both slots do nothing when the selection is empty.
        QVERIFY(driver.seen.isEmpty());
        QVERIFY(host->messages.isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void namesGoToTheClipboard()
    {
        // The file and its volume's placeholder.
        window->document().showAll(false);
        // The count of 2 covers the file and its volume's placeholder, yet only the file's name
        // reaches the clipboard, ending in a newline.
        QCOMPARE(window->document().catalogue().selectionCount, 2u);
        QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_filenameClipboardClicked"));
        QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("a.txt\n"));
        QCOMPARE(host->messages.size(), 1);
        QCOMPARE(host->messages.first().title, QStringLiteral("Complete"));
        QCOMPARE(host->messages.first().text, QStringLiteral("Displayed file names have been copied to the clipboard."));
    }

    void tooManyNamesForTheClipboard()
    {
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        // Only the count is read before the refusal: the count alone is
        // raised, in a copy of the window's catalogue.
        Catalogue raised = window->document().catalogue();
        raised.selectionCount = 53687092;
        // Called directly with the copy, so the window's own catalogue keeps its real count.
        copySelectedNames(window.get(), raised);
        QCOMPARE(host->messages.size(), 1);
        QCOMPARE(host->messages.first().title, QStringLiteral("Can't save"));
        QCOMPARE(host->messages.first().text,
                 QStringLiteral("Too many items are selected to be saved to the clipboard"));
        // The refusal leaves the clipboard as it was.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    }

private:
    // One file, a.txt, with this comment, on the volume "Disk".
    void openWindow(const QString &comment)
    {
        // The old window is dropped before the catalogue it was built on is cleared and rebuilt.
        window.reset();
        clearDatabase(catalogue);
        catalogBuilder::resetWithSmallCapacities();
        catalogBuilder::start(32, 4, 2);
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        // The size 42 is what the export rows expect in the Size field.
        const quint32 file = catalogBuilder::addFile(QStringLiteral("a.txt"), 0, 42);
        setRecordTexts(catalogue.fileRecords[file], comment);
        catalogBuilder::endVolume();
        window = std::make_unique<StartedWindow>(catalogue);
        // The file alone, without its volume's placeholder.
        window->document().hidePlaceholders();
        // Comment placed first in the grid: the export still follows field order.
        useDesign(testSettings().tableDesign, {{CommentField, 0, 0}, {FilenameField, 0, 1}, {SizeField, 0, 2}});
    }

    // Shared by all tests: each export row makes its own subfolder here, while the failure rows
    // put their FIFO here directly.
    QTemporaryDir directory;
    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<MainWindow> window;
};

QTEST_MAIN(tst_ExportCommands)
#include "tst_exportCommands.moc"
