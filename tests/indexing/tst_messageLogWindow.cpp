// The indexing message log: messages, saving, line wrap and forwarded keys.

#include "catalog/options/optionValues.h"
#include "fileBytes.h"
#include "fileSizeLimit.h"
#include "indexingWindows/messageLogWindow.h"
#include "ordinaryUser.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "specialFiles.h"
#include "ui_messageLogWindow.h"
#include "widgets/appearanceOptions.h"
#include "writeStopper.h"

#include <QAction>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Searches every QAction under the window, nested ones included, and returns the first whose text
// matches exactly, the & mnemonic marker included; nullptr when none matches, which callers check
// with QVERIFY before triggering.
QAction *actionNamed(const QWidget &window, const QString &text)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// Each test builds its own parentless MessageLogWindow, and some wrap it in a ScriptedHost so the
// message boxes it raises are collected in host.messages rather than shown.
class MessageLogWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(settingsArePrivate()); }
    // Runs before each test: it drops the settings file and resets option and appearance defaults,
    // so values written by one test do not carry into the next. An example is the line wrap and
    // window position stored by slot_closeLog.
    void init()
    {
        removeSettingsFile();
        setCoreOptionDefaults();
        setAppearanceDefaults();
    }

    // The window opens with text starting "Indexing status". The first message replaces that text
    // rather than following it, and later messages each go on a new line. The angle brackets come
    // back unchanged, so messages are shown as plain text, not markup.
    void firstMessageReplacesIntroduction()
    {
        MessageLogWindow log(nullptr);
        QVERIFY(log.form()->MessageLogPlainTextEdit->toPlainText().startsWith(QStringLiteral("Indexing status")));
        log.slot_logMessage(QStringLiteral("/media/key/a<b>.zip is corrupted"));
        log.slot_logMessage(QStringLiteral("second"));
        QCOMPARE(log.form()->MessageLogPlainTextEdit->toPlainText(),
                 QStringLiteral("/media/key/a<b>.zip is corrupted\nsecond"));
    }

    // After a good write, the file name, window file path and title all follow the saved path. The
    // file holds exactly "one", with no line ending added after the last line. A write into a
    // missing folder fails with one "Application" message and keeps the earlier name and title.
    void saving()
    {
        ScriptedHost host;
        QTemporaryDir folder;
        MessageLogWindow log(nullptr);
        QCOMPARE(log.windowTitle(), QStringLiteral("untitled.txt - Kestrava indexing message log"));
        log.slot_logMessage(QStringLiteral("one"));
        const QString path = folder.filePath(QStringLiteral("log.txt"));
        QVERIFY(log.writeLogFile(path));
        QCOMPARE(log.logFileName(), path);
        QCOMPARE(log.windowFilePath(), path);
        QCOMPARE(log.windowTitle(), QStringLiteral("log.txt - Kestrava indexing message log"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("one"));
        // A file that cannot be written leaves the name as it was.
        QVERIFY(!log.writeLogFile(folder.filePath(QStringLiteral("missing/log.txt"))));
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].title, QStringLiteral("Application"));
        QCOMPARE(log.logFileName(), path);
        QCOMPARE(log.windowTitle(), QStringLiteral("log.txt - Kestrava indexing message log"));
    }

    // Three places at which the simulated full disk cuts the write: within the first block,
    // partway through, or at the final byte.
    void fullDiskKeepsOldLog_data()
    {
        QTest::addColumn<FillPoint>("point");
        QTest::newRow("disk full in the first block") << FillPoint::firstBlock;
        QTest::newRow("disk full in the middle") << FillPoint::middle;
        QTest::newRow("disk full at the last byte") << FillPoint::lastByte;
    }

    // A save that did not fit says so and leaves the file that was there and
    // the log's file name; one that fits exactly writes the text in CR LF lines.
    void fullDiskKeepsOldLog()
    {
        QFETCH(FillPoint, point);
        ScriptedHost host;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("log.txt"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old log") == 7);
        old.close();
        MessageLogWindow log(nullptr);
        log.slot_logMessage(QStringLiteral("first line of the log"));
        log.slot_logMessage(QStringLiteral("second line"));
        // The bytes expected on disk: the two messages joined by CR LF, 21 + 2 + 11 = 34 bytes,
        // with nothing after the last line.
        const QByteArray text("first line of the log\r\nsecond line");

        bool written = true;
        {
            // The size limit holds only inside this block and is lifted before the checks below.
            // fillLimit places it at the chosen point within the 34 bytes, and the test expects
            // the write to fail there.
            const FileSizeLimit limit(fillLimit(point, rlim_t(text.size())));
            written = log.writeLogFile(path);
        }
        QVERIFY(!written);
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].title, QStringLiteral("Application"));
        QCOMPARE(host.messages[0].text,
                 QStringLiteral("Cannot write file %1:\nFile too large.").arg(QDir::toNativeSeparators(path)));
        // The name stays empty because this window had never been saved, so a failed save leaves
        // no name behind.
        QVERIFY(log.logFileName().isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old log"));
        old.close();
        // Hidden files are listed too, so this shows no temporary or partial file is left beside
        // the untouched 7-byte "old log".
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("log.txt")});

        {
            // A limit of exactly 34 bytes lets the whole text fit, so the same path now succeeds
            // and its old content is replaced.
            const FileSizeLimit limit(rlim_t(text.size()));
            written = log.writeLogFile(path);
        }
        QVERIFY(written);
        QCOMPARE(log.logFileName(), path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), text);
    }

    void savingToSpecialFiles_data()
    {
        QTest::addColumn<SpecialFile>("kind");
        QTest::addColumn<bool>("withReader");
        // Expected reason shown after the path in the error message; an empty value means the save
        // should succeed.
        QTest::addColumn<QString>("failure"); // empty: written
        QTest::newRow("FIFO with a reader") << SpecialFile::fifo << true << "";
        QTest::newRow("FIFO without a reader") << SpecialFile::fifo << false << "nobody reads the named pipe (FIFO)";
        QTest::newRow("null device") << SpecialFile::nullDevice << false << "";
    }
    // The log goes to a pipe or a device, which stays what it was; a pipe
    // nobody reads is refused at once.
    void savingToSpecialFiles()
    {
        QFETCH(SpecialFile, kind);
        QFETCH(bool, withReader);
        QFETCH(QString, failure);
        ScriptedHost host;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("target"));
        // makeSpecialFile returns a reason when the node cannot be made on this machine, which the
        // test uses as its skip text; empty means the node exists.
        const QByteArray unusable = makeSpecialFile(path, kind);
        if (!unusable.isEmpty())
            QSKIP(unusable.constData());
        // The reader is created only for rows that have one, so it has the FIFO open before
        // writeLogFile runs.
        std::optional<FifoReader> reader;
        if (withReader)
            reader.emplace(path);
        MessageLogWindow log(nullptr);
        log.slot_logMessage(QStringLiteral("one"));
        log.slot_logMessage(QStringLiteral("two"));

        // Success is expected exactly when the row gives no failure text.
        QCOMPARE(log.writeLogFile(path), failure.isEmpty());
        if (failure.isEmpty()) {
            QVERIFY(host.messages.isEmpty());
            QCOMPARE(log.logFileName(), path);
        } else {
            QCOMPARE(host.messages.size(), 1);
            QCOMPARE(host.messages[0].text,
                     QStringLiteral("Cannot write file %1:\n%2.").arg(QDir::toNativeSeparators(path), failure));
            QVERIFY(log.logFileName().isEmpty());
        }
        // The reader sees the two messages with CR LF between them and nothing after, just as a
        // regular file would hold them.
        if (reader)
            QCOMPARE(reader->bytes(), QByteArray("one\r\ntwo"));
        // The write went into the node itself: the path is still the same kind of special file,
        // and no other entry appeared in the folder.
        QVERIFY(isSpecialFile(path, kind));
        QCOMPARE(folderEntries(folder.path()), QStringList{QStringLiteral("target")});
    }

    void saveIntoAPipeThatTakesLittle_data()
    {
        QTest::addColumn<bool>("stalled");
        QTest::newRow("slow reader") << false;
        QTest::newRow("reader that takes nothing") << true;
    }
    // A reader that takes a little at a time gets the whole log. One that
    // takes nothing leaves the log painting under a progress window, whose
    // Stop ends the save as a failure that says so.
    void saveIntoAPipeThatTakesLittle()
    {
        QFETCH(bool, stalled);
        ScriptedHost host;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("target"));
        QVERIFY(makeFifo(path));
        FifoReader reader(path);
        // Only the slow-reader row starts draining the pipe; in the stalled row the reader keeps
        // the FIFO open but takes nothing.
        if (!stalled)
            reader.startReading(4096, std::chrono::milliseconds(2));
        MessageLogWindow log(nullptr);
        // More than a pipe holds, so that the save waits for its reader; short
        // lines, which the log lays out quickly.
        QStringList lines;
        // Lines of about 17 to 20 characters plus CR LF, times 5000, come to roughly 100 KB, more
        // than the pipe buffers, so the write must wait on the reader.
        for (int i = 0; i < 5000; ++i)
            lines << QStringLiteral("line %1 of the log").arg(i);
        // The lines go in as one joined message, so the log receives a single call, not 5000.
        log.slot_logMessage(lines.join(QLatin1Char('\n')));
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        // The stopper exists only in the stalled row and acts on the progress window the save puts
        // up over the log.
        std::optional<WriteStopper> user;
        if (stalled)
            user.emplace(&log);

        // The write reports success only when the reader drained the whole log.
        QCOMPARE(log.writeLogFile(path), !stalled);
        QVERIFY(isNode(path, S_IFIFO));
        QCOMPARE(folderEntries(folder.path()), QStringList{QStringLiteral("target")});
        if (!stalled) {
            QVERIFY(host.messages.isEmpty());
            QCOMPARE(reader.bytes(), lines.join(QStringLiteral("\r\n")).toLatin1());
            QCOMPARE(log.logFileName(), path);
            return;
        }
        // An empty result means the stopper's checks on the window it acted on passed; any other
        // text is shown as the failure.
        const QString problem = user->problem(QStringLiteral("Kestrava indexing message log"), QStringLiteral("/target"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text,
                 QStringLiteral("Cannot write file %1:\nthe write was stopped.\nIt was written in place and may now be "
                                "cut short.")
                     .arg(path));
        // A stopped write leaves the log without a file name, as the other failures do.
        QVERIFY(log.logFileName().isEmpty());
    }

    void savingInPlace_data()
    {
        QTest::addColumn<OverwriteOnly>("where");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("closed folder") << OverwriteOnly::closedFolder << false;
        QTest::newRow("closed folder, disk full") << OverwriteOnly::closedFolder << true;
        QTest::newRow("another user's file in a shared folder") << OverwriteOnly::sharedFolder << false;
        QTest::newRow("another user's file in a shared folder, disk full") << OverwriteOnly::sharedFolder << true;
    }
    // A log file the user may write where no other file may take its place
    // (in a folder where nothing can be made, or another user's in a folder
    // shared as the system's temporary folder is) is written in place; a
    // failure there says the file may be cut short.
    void savingInPlace()
    {
        QFETCH(OverwriteOnly, where);
        QFETCH(bool, diskFull);
        ScriptedHost host;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("log.txt"));
        // Starts the file with 7 bytes, so the checks below can tell whether the old content was
        // overwritten.
        QVERIFY(writeFileBytes(path, "old log"));
        MessageLogWindow log(nullptr);
        log.slot_logMessage(QStringLiteral("first line of the log"));
        bool written = false;
        {
            // Both optionals end with this block in reverse order, so the size limit is lifted and
            // the user switch undone before the file is read back.
            std::optional<OrdinaryUser> user;
            if (!actWhereOnlyOverwriting(user, where, folder.path(), path))
                QSKIP("No ordinary user to act as");
            std::optional<FileSizeLimit> limit;
            // A 5-byte limit lets only "first", the opening five bytes of the message, reach the
            // file. Because the write happens in place, the old 7 bytes are already gone, which is
            // what the "cut short" warning refers to.
            if (diskFull)
                limit.emplace(5);
            written = log.writeLogFile(path);
        }
        QCOMPARE(written, !diskFull);
        QCOMPARE(readFileBytes(path), diskFull ? QByteArray("first") : QByteArray("first line of the log"));
        // Writing in place creates no neighbouring file, so log.txt stays the folder's only entry.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("log.txt")});
        if (!diskFull) {
            QVERIFY(host.messages.isEmpty());
            return;
        }
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text,
                 QStringLiteral("Cannot write file %1:\nFile too large.\nIt was written in place and may now be cut "
                                "short.")
                     .arg(QDir::toNativeSeparators(path)));
    }

    void wrapIsToggledAndStored()
    {
        MessageLogWindow log(nullptr);
        // Wrapping at the widget's width is the default after init resets the options.
        QCOMPARE(log.form()->MessageLogPlainTextEdit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Matched with its & mnemonic marker, since actionNamed compares the raw action text.
        QAction *wrap = actionNamed(log, QStringLiteral("Toggle line&wrap"));
        QVERIFY(wrap);
        wrap->trigger();
        QCOMPARE(log.form()->MessageLogPlainTextEdit->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(wrap->statusTip(), QStringLiteral("Toggle linewrap (now off)"));
        // Closing writes the wrap state to the options and the window position to the geometry
        // settings.
        log.slot_closeLog();
        QVERIFY(!ScopedSettings(SettingsScope::Options).value(QStringLiteral("Msglog_linewrap")).toBool());
        QVERIFY(ScopedSettings(SettingsScope::Geometry).contains(QStringLiteral("MessageWindowPos")));
        // Setting the global back to true still gives an unwrapped next window, so a new window
        // follows the stored value.
        Msglog_linewrap = true;
        MessageLogWindow next(nullptr);
        QCOMPARE(next.form()->MessageLogPlainTextEdit->lineWrapMode(), QPlainTextEdit::NoWrap);
    }

    void pageKeysScrollTheLog()
    {
        MessageLogWindow log(nullptr);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        // 300 lines give the view a scroll range, and moving the cursor to the start leaves room
        // to scroll down.
        for (int i = 0; i < 300; ++i)
            log.slot_logMessage(QStringLiteral("line %1").arg(i));
        QScrollBar *bar = log.form()->MessageLogPlainTextEdit->verticalScrollBar();
        log.form()->MessageLogPlainTextEdit->moveCursor(QTextCursor::Start);
        const int before = bar->value();
        // Sends the key through slot_keyToMl, the same route keys forwarded from other windows
        // take.
        log.slot_keyToMl(Qt::Key_PageDown, Qt::NoModifier);
        QVERIFY(bar->value() > before);
    }
};

QTEST_MAIN(MessageLogWindowTest)
#include "tst_messageLogWindow.moc"
