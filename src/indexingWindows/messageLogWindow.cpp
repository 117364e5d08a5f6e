/*
 * Collects indexing messages in a plain text editor, where the first real message replaces the
 * introduction text, and lets the user edit, save and wrap them. The constructor restores
 * geometry, reads the wrap option, names the window untitled.txt, builds the menus and tool bars,
 * and shows the introduction. placeBeside then puts the window beside the indexing window unless a
 * position is already stored. Saving goes through writeLogFile, which converts line ends and code
 * page, writes with a progress window, warns on failure and renames the window on success. Keys
 * and wheel turns forwarded from the indexing dialog reach the editor after the window is raised.
 */
#include "indexingWindows/messageLogWindow.h"

#include "ui_messageLogWindow.h"

#include "catalog/catalogHost.h"
#include "catalog/options/optionValues.h"
#include "platform/checkedFileWrite.h"
#include "widgets/appearanceOptions.h"
#include "widgets/eventForwarding.h"
#include "widgets/settingsStore.h"
#include "widgets/windowGeometry.h"
#include "widgets/writeProgressWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

MessageLogWindow::MessageLogWindow(QWidget *parent)
    : DialogFrame(parent, QStringLiteral("MessageWindow"), QPoint(300, 150),
                  {KeyAction::Ignore, KeyAction::Ignore, KeyAction::Ignore, false})
    , ui(std::make_unique<Ui::MessageLogWindow>())
{
    ui->setupUi(this);
    // The form's own title must be captured before setLogFileName runs, because every later title
    // is built as the file name followed by this text.
    formTitle = windowTitle();
    // Tool bars that never move need no docking animations.
    setAnimated(false);
    restoreFrameGeometry();
    // The wrap option must be read here, before applyWrap and updateWrapStatusTip (called from
    // createLogActions) use it.
    Msglog_linewrap.read(ScopedSettings(SettingsScope::Options));
    // With no file yet, the window shows untitled.txt and the document counts as unmodified.
    setLogFileName(QString());
    createLogActions();
    QPlainTextEdit *view = ui->MessageLogPlainTextEdit;
    view->appendPlainText(QDir::toNativeSeparators(
        tr("Indexing status messages appear in this log window.\nYou can save the log if messages indicate problems "
           "with files that need to be investigated.\nSimple editing functions are supported.\n")));
    view->appendHtml(tr("<font color=red size=+2>If this window is closed during indexing, all but the most critical "
                        "error messages will not be shown.</font><br>"));
    // The flag is set only after both appends, so the first real message clears the introduction
    // rather than being appended to it.
    introShown = true;
    applyWrap();
}

MessageLogWindow::~MessageLogWindow() = default;

void MessageLogWindow::placeBeside(const QWidget *window, const QRect &keepVisible)
{
    // When the Geometry settings already hold a position for this window, it is left where it is.
    if (ScopedSettings(SettingsScope::Geometry).contains(QStringLiteral("MessageWindowPos")))
        return;
    const QRect screen = window->screen()->availableGeometry();
    const QRect beside = window->frameGeometry();
    // Too wide for either side, the log narrows to the wider side's room while
    // it stays readable, rather than covering the indexing window.
    const int roomRight = screen.right() - beside.right();
    const int roomLeft = beside.left() - screen.left();
    const int room = std::max(roomRight, roomLeft);
    // Not yet shown, it is measured by the frame it will have.
    const QMargins frame = expectedFrameMargins(this);
    const int frameExtra = frame.left() + frame.right();
    // Example: a minimum hint of 300 and a frame of 8+8 give 376. With 500 px of room and a window
    // 600 wide, 616 > 500 and 500 >= 376, so the window becomes 484 wide. With only 300 of room it
    // keeps its width.
    const int narrowest = std::max(minimumSizeHint().width(), 360) + frameExtra;
    if (width() + frameExtra > room && room >= narrowest)
        resize(room - frameExtra, height());
    // The size includes the frame, so onScreen clamps the whole outer rectangle. right()+1 is used
    // because QRect's right() is one less than left plus width.
    const QSize size = this->size().grownBy(frame);
    // Shifts a top-left corner so the whole frame lies in the available area. A frame larger than
    // the screen ends up at the screen's left or top edge.
    const auto onScreen = [&](int x, int y) {
        x = std::max(screen.left(), std::min(x, screen.right() + 1 - size.width()));
        y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - size.height()));
        return QRect(QPoint(x, y), size);
    };
    // Right of it, left of it, then above or below the part to keep in view.
    const QRect places[] = {onScreen(beside.right() + 1, beside.top()),
                            onScreen(beside.left() - size.width(), beside.top()),
                            onScreen(beside.left(), keepVisible.top() - size.height()),
                            onScreen(beside.left(), keepVisible.bottom() + 1)};
    // The first pass looks for a place clear of the indexing window itself. Only if all four
    // overlap it does the second pass accept a place that merely clears keepVisible. If neither
    // pass finds one, the window is not moved.
    for (const QRect &avoided : {beside, keepVisible}) {
        for (const QRect &place : places) {
            if (!place.intersects(avoided)) {
                moveFrame(this, place.topLeft());
                return;
            }
        }
    }
}

void MessageLogWindow::createLogActions()
{
    QPlainTextEdit *view = ui->MessageLogPlainTextEdit;
    // Every action is parented to the window, which owns it. A null icon path gives an action
    // without an icon.
    const auto make = [this](const char *icon, const QString &text, QKeySequence shortcut, const QString &tip) {
        auto *action = icon ? new QAction(QIcon(QLatin1String(icon)), text, this) : new QAction(text, this);
        action->setShortcut(shortcut);
        action->setStatusTip(tip);
        return action;
    };
    QAction *save = make(":/Images/save.png", tr("&Save"), QKeySequence::Save, tr("Save the document to disk"));
    QAction *saveAs = make(nullptr, tr("Save &As..."), QKeySequence::SaveAs, tr("Save the document under a new name"));
    QAction *exit = make(nullptr, tr("E&xit"), QKeySequence::Quit, tr("Exit from the message logger"));
    QAction *cut = make(":/Images/cut.png", tr("Cu&t"), QKeySequence::Cut,
                        tr("Cut the current selection's contents to the clipboard"));
    QAction *copy = make(":/Images/copy.png", tr("&Copy"), QKeySequence::Copy,
                         tr("Copy the current selection's contents to the clipboard"));
    QAction *paste = make(":/Images/paste.png", tr("&Paste"), QKeySequence::Paste,
                          tr("Paste the clipboard's contents into the current selection"));
    // Kept in a member because updateWrapStatusTip changes its status tip after every toggle.
    wrapAction = make(":/Images/wrap.png", tr("Toggle line&wrap"), QKeySequence(Qt::CTRL | Qt::Key_W), QString());
    connect(save, &QAction::triggered, this, &MessageLogWindow::slot_save);
    connect(saveAs, &QAction::triggered, this, &MessageLogWindow::slot_saveAs);
    connect(exit, &QAction::triggered, this, &MessageLogWindow::slot_closeLog);
    connect(cut, &QAction::triggered, view, &QPlainTextEdit::cut);
    connect(copy, &QAction::triggered, view, &QPlainTextEdit::copy);
    connect(paste, &QAction::triggered, view, &QPlainTextEdit::paste);
    connect(wrapAction, &QAction::triggered, this, &MessageLogWindow::slot_wrapToggle);
    // Cut and copy start disabled and then follow the editor's copyAvailable, which reports
    // whether any text is selected.
    cut->setEnabled(false);
    copy->setEnabled(false);
    connect(view, &QPlainTextEdit::copyAvailable, cut, &QAction::setEnabled);
    connect(view, &QPlainTextEdit::copyAvailable, copy, &QAction::setEnabled);
    // Must run after wrapAction exists, since it sets that action's tip and also writes the status
    // bar.
    updateWrapStatusTip();

    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(save);
    fileMenu->addAction(saveAs);
    fileMenu->addSeparator();
    fileMenu->addAction(exit);
    QMenu *editMenu = menuBar()->addMenu(tr("&Edit"));
    for (QAction *action : {cut, copy, paste, wrapAction})
        editMenu->addAction(action);
    // The same action objects sit in both the menus and the tool bars, so a change of enabled
    // state shows in both places.
    addToolBar(tr("File"))->addAction(save);
    QToolBar *editBar = addToolBar(tr("Edit"));
    for (QAction *action : {cut, copy, paste, wrapAction})
        editBar->addAction(action);
}

void MessageLogWindow::slot_logMessage(const QString &message)
{
    // The introduction is cleared only once, by the first message; introShown stays false from
    // then on.
    if (introShown) {
        ui->MessageLogPlainTextEdit->clear();
        introShown = false;
    }
    // Plain text: a file name is shown as it is.
    ui->MessageLogPlainTextEdit->appendPlainText(QDir::toNativeSeparators(message));
}

void MessageLogWindow::slot_closeLog()
{
    storeFrameGeometry();
    ScopedSettings settings(SettingsScope::Options);
    Msglog_linewrap.write(settings);
    close();
}

// With no file name yet, saving falls through to Save As. The result tells whether a file was
// written.
bool MessageLogWindow::slot_save()
{
    if (!fileName.isEmpty())
        return writeLogFile(fileName);
    return slot_saveAs();
}

bool MessageLogWindow::slot_saveAs()
{
    // A cancelled dialog yields an empty name, which counts as not saved without any attempt to
    // write.
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString(), QString(), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    return !name.isEmpty() && writeLogFile(name);
}

bool MessageLogWindow::writeLogFile(const QString &name)
{
    // In the system's code page with CR LF line ends, as a text file of the system the log comes from.
    QString text = ui->MessageLogPlainTextEdit->toPlainText();
    // Example: "a\nb" becomes "a\r\nb" before the text is encoded.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = text.toLocal8Bit();
    CheckedFileWrite file(name);
    // As a file opened for writing: one in a folder closed to the user is written in place.
    file.setDirectWriteFallback(true);
    // The progress total is the byte count after encoding, which is what gets written, not the
    // character count.
    WriteProgressWindow progress(this, formTitle, name, bytes.size());
    file.setProgress(progress.progress());
    // Short-circuiting means a failed open skips write and finish, and any failing step leaves
    // written false.
    const bool written = file.open() && file.write(bytes) && file.finish();
    progress.hide();
    if (!written) {
        // targetMayBeCut picks the wording that warns the existing file may now be truncated.
        const QString failure = file.targetMayBeCut()
            ? tr("Cannot write file %1:\n%2.\nIt was written in place and may now be cut short.")
            : tr("Cannot write file %1:\n%2.");
        catalogHost().showMessage(this, CatalogHost::Icon::Warning, tr("Application"),
                                  failure.arg(QDir::toNativeSeparators(name), file.errorString()));
        return false;
    }
    // Only a successful write adopts the new name, so a failed Save As keeps the earlier file name
    // for later saves.
    setLogFileName(name);
    return true;
}

void MessageLogWindow::setLogFileName(const QString &name)
{
    fileName = name;
    // Clearing both the document flag and the window's marker makes the text count as saved to
    // that file.
    ui->MessageLogPlainTextEdit->document()->setModified(false);
    setWindowModified(false);
    const QString shown = name.isEmpty() ? tr("untitled.txt") : name;
    setWindowFilePath(shown);
    // A title of its own hides the file path, so the title names the file too.
    setWindowTitle(QFileInfo(shown).fileName() + QStringLiteral(" - ") + formTitle);
}

void MessageLogWindow::applyWrap()
{
    // WidgetWidth wraps at the editor's width; NoWrap leaves long lines to scroll sideways.
    ui->MessageLogPlainTextEdit->setLineWrapMode(Msglog_linewrap ? QPlainTextEdit::WidgetWidth
                                                                 : QPlainTextEdit::NoWrap);
}

void MessageLogWindow::slot_wrapToggle()
{
    // Changes the option in memory only. slot_closeLog is what writes it to the Options settings.
    Msglog_linewrap = !Msglog_linewrap;
    applyWrap();
    updateWrapStatusTip();
}

void MessageLogWindow::updateWrapStatusTip()
{
    const QString tip = Msglog_linewrap ? tr("Toggle linewrap (now on)") : tr("Toggle linewrap (now off)");
    wrapAction->setStatusTip(tip);
    statusBar()->showMessage(tip);
}

void MessageLogWindow::slot_keyToMl(int key, int modifiers)
{
    // Raised first so that the effect of the forwarded key can be seen. The key goes to the
    // editor, not the frame, so scroll keys move the text.
    raise();
    sendKey(ui->MessageLogPlainTextEdit, key, modifiers);
}

void MessageLogWindow::slot_wheelToMl(QPoint position, int delta, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, Qt::Orientation orientation)
{
    raise();
    // Wheel turns go to the viewport, the child of a scroll area that handles wheel scrolling.
    sendWheel(ui->MessageLogPlainTextEdit->viewport(), position, delta, buttons, modifiers, orientation);
}
