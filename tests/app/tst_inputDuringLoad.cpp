// What the user does while a catalogue loads is dropped, never carried out
// once the load ends: clicks, keys and drops the window system delivers
// meanwhile, on the main window and on its tool windows. The windows still
// paint and take their window system's resizes.

#include "../catalog/catalogBuilder.h"
#include "app/guiHost.h"
#include "app/mainWindow.h"
#include "app/windowDuringLoad.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/text/pluralForms.h"
#include "dialogs/simpleQueryDialog.h"
#include "indexingWindows/indexWindow.h"
#include "modalWatcher.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "watchedFifo.h"
#include "widgets/balanceColumns.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <qpa/qwindowsysteminterface.h>

namespace {

using Later = QWindowSystemInterface::AsynchronousDelivery;

enum class Input {
    ExitButton,
    IndexButton,
    FileMenu,
    QueryKey,
    ToolWindowButton,
    ToolWindowKey,
    DroppedFile,
    WindowClosed,
    ToolWindowClosed
};

// A left click as the window system reports it: queued until the program
// next looks at its events.
void queueClick(QWidget *target, QPoint at)
{
    QWidget *top = target->window();
    const QPoint local = target->mapTo(top, at);
    const QPoint global = target->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent<Later>(top->windowHandle(), local, global, Qt::LeftButton,
                                                     Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Later>(top->windowHandle(), local, global, Qt::NoButton,
                                                     Qt::LeftButton, QEvent::MouseButtonRelease);
}

void queueClick(QWidget *target)
{
    queueClick(target, target->rect().center());
}

void queueKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers)
{
    QWindowSystemInterface::handleKeyEvent<Later>(window->windowHandle(), QEvent::KeyPress, key, modifiers);
    QWindowSystemInterface::handleKeyEvent<Later>(window->windowHandle(), QEvent::KeyRelease, key, modifiers);
}

// Wide enough for the whole tool bar: Exit, at its end, is not folded away.
bool showWhole(MainWindow &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // Wider than the offscreen screen, which the window fits itself to as it shows.
    window.resize(1280, 720);
    return true;
}

// The tool bar's button of a command.
QWidget *toolButtonOf(MainWindow &window, Command id)
{
    auto *bar = window.findChild<QToolBar *>();
    for (QAction *copy : window.actionsOf(id))
        if (QWidget *button = bar->widgetForAction(copy))
            return button;
    return nullptr;
}

// Whatever was queued is carried out, and what that queues in turn.
void runQueued()
{
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::sendPostedEvents();
}

// The program's own host, with real message boxes, while it lives.
class InstalledHost
{
public:
    explicit InstalledHost(MainWindow &window)
        : host(&window)
    {
        setCatalogHost(&host);
    }
    ~InstalledHost() { setCatalogHost(nullptr); }

private:
    GuiHost host;
};

QList<int> columnWidths(const QTableView &table)
{
    QList<int> widths;
    for (int column = 0; column < table.horizontalHeader()->count(); ++column)
        widths.append(table.columnWidth(column));
    return widths;
}

// Counts the resizes of one widget and keeps the texts a label painted.
class Painted : public QObject
{
public:
    Painted(QWidget &resizedWidget, QLabel &paintedLabel)
        : resized(resizedWidget)
        , label(paintedLabel)
    {
        resized.installEventFilter(this);
        label.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &resized && event->type() == QEvent::Resize)
            ++resizes;
        if (watched == &label && event->type() == QEvent::Paint)
            texts.append(label.text());
        return false;
    }

    int resizes = 0;
    QStringList texts;

private:
    QWidget &resized;
    QLabel &label;
};

} // namespace

Q_DECLARE_METATYPE(Input)

class tst_InputDuringLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void inputDroppedNotDeferred_data();
    void inputDroppedNotDeferred();
    void inputAtTheLoadsEndDropped();
    void inputWhileShowingTheLoadDropped();
    void windowPaintsAndResizes();
    void columnsWaitForTheLoadedRecords();
    void loadErrorBoxTakesInput();

private:
    QString largeCatalogue();

    std::unique_ptr<QTemporaryDir> dir;
};

void tst_InputDuringLoad::initTestCase()
{
    QVERIFY(settingsArePrivate());
    QVERIFY(installPluralForms());
    Q_INIT_RESOURCE(resources);
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_InputDuringLoad::init()
{
    removeSettingsFile();
    catalogBuilder::resetWithSmallCapacities();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void tst_InputDuringLoad::cleanup()
{
    clearDatabase(catalogue);
    setModified(catalogue, false);
    dir.reset();
}

// Large enough that the load reports its progress.
QString tst_InputDuringLoad::largeCatalogue()
{
    using namespace catalogBuilder;
    start(50016, 8, 4);
    beginVolume(QStringLiteral("Large"));
    for (int i = 0; i < 50000; ++i)
        addFile(QStringLiteral("f%1.txt").arg(i));
    endVolume();
    return saveAndClear(dir->filePath(QStringLiteral("large.dir")));
}

void tst_InputDuringLoad::inputDroppedNotDeferred_data()
{
    QTest::addColumn<Input>("input");

    QTest::newRow("Exit on the tool bar") << Input::ExitButton;
    QTest::newRow("Index on the tool bar") << Input::IndexButton;
    QTest::newRow("File on the menu bar") << Input::FileMenu;
    QTest::newRow("Ctrl+F on the main window") << Input::QueryKey;
    QTest::newRow("Close of a tool window") << Input::ToolWindowButton;
    QTest::newRow("Escape on a tool window") << Input::ToolWindowKey;
    QTest::newRow("file dropped on the main window") << Input::DroppedFile;
    QTest::newRow("main window closed by its frame") << Input::WindowClosed;
    QTest::newRow("tool window closed by its frame") << Input::ToolWindowClosed;
}

// Input that reaches the windows during the load does nothing then (the
// windows are greyed) and nothing after it: no command runs, the windows
// stay as they were. Closing a window is refused as well.
void tst_InputDuringLoad::inputDroppedNotDeferred()
{
    QFETCH(Input, input);

    ScriptedHost host;
    const QString file = largeCatalogue();
    QVERIFY(!file.isEmpty());
    WatchedFifo fifo(dir->filePath(QStringLiteral("dropped.dir")));
    QVERIFY(fifo.made());
    host.messages.clear();
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    QVERIFY(showWhole(window));
    QPointer<SimpleQueryDialog> query = window.openSimpleQuery();
    QVERIFY(QTest::qWaitForWindowExposed(query));
    for (Command id : {Command::Exit, Command::Index})
        QVERIFY(toolButtonOf(window, id)->isVisible());

    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(dir->filePath(QStringLiteral("dropped.dir")))});
    bool ran = false;
    QTimer::singleShot(0, &window, [&] {
        ran = true;
        switch (input) {
        case Input::ExitButton:
            queueClick(toolButtonOf(window, Command::Exit));
            break;
        case Input::IndexButton:
            queueClick(toolButtonOf(window, Command::Index));
            break;
        case Input::FileMenu:
            queueClick(window.menuBar(), window.menuBar()->actionGeometry(window.menus().file->menuAction()).center());
            break;
        case Input::QueryKey:
            queueKey(&window, Qt::Key_F, Qt::ControlModifier);
            break;
        case Input::ToolWindowButton:
            queueClick(query->findChild<QPushButton *>(QStringLiteral("pushButton_close")));
            break;
        case Input::ToolWindowKey:
            queueKey(query, Qt::Key_Escape, Qt::NoModifier);
            break;
        case Input::DroppedFile: {
            // The window system hands a drop over at once, not queued.
            QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &enter);
            QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &drop);
            QVERIFY(!enter.isAccepted());
            break;
        }
        case Input::WindowClosed:
            QWindowSystemInterface::handleCloseEvent<Later>(window.windowHandle());
            break;
        case Input::ToolWindowClosed:
            QWindowSystemInterface::handleCloseEvent<Later>(query->windowHandle());
            break;
        }
    });
    window.openDatabasePath(file);
    QVERIFY(ran);
    runQueued();

    QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
    QCOMPARE(shown.realFileCount, 50000u);
    QVERIFY(window.isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!window.findChild<IndexWindow *>());
    QCOMPARE(window.findChildren<SimpleQueryDialog *>().size(), 1);
    QVERIFY(query && query->isVisible());
}

// Input that came in after the load's last look at the event queue, as it
// ends, is dropped too.
void tst_InputDuringLoad::inputAtTheLoadsEndDropped()
{
    ScriptedHost host;
    StartedWindow window(catalogue);
    QVERIFY(showWhole(window));
    QPointer<SimpleQueryDialog> query = window.openSimpleQuery();
    QVERIFY(QTest::qWaitForWindowExposed(query));
    {
        WindowDuringLoad during(window, *stateLabel(window));
        during.progress(1, 2);
        QVERIFY(!window.menuBar()->isEnabled());
        QVERIFY(!query->isEnabled());
        queueClick(toolButtonOf(window, Command::Exit));
        QWindowSystemInterface::handleCloseEvent<Later>(query->windowHandle());
        during.ended();
        QVERIFY(window.menuBar()->isEnabled());
        QVERIFY(query->isEnabled());
    }
    runQueued();
    QVERIFY(window.isVisible());
    QVERIFY(query && query->isVisible());
}

// A click as the loaded catalogue is being shown, on a window still greyed,
// is dropped as well. The table has the focus afterwards, also when nothing
// had it before (a catalogue opened at start-up, before the window is active).
void tst_InputDuringLoad::inputWhileShowingTheLoadDropped()
{
    const QString file = largeCatalogue();
    QVERIFY(!file.isEmpty());
    StartedWindow window(catalogue);
    ScriptedHost host;
    QVERIFY(showWhole(window));
    if (QWidget *focused = window.focusWidget())
        focused->clearFocus();
    window.openDatabasePath(file);
    runQueued();
    QCOMPARE(window.focusWidget(), fileView(window));

    host.answers.enqueue(1); // the catalogue shown is discarded
    connect(&window.document(), &CatalogueDocument::volumesChanged, &window,
            [&window] { queueClick(toolButtonOf(window, Command::Exit)); });
    window.openDatabasePath(file);
    runQueued();

    QVERIFY(window.isVisible());
    QCOMPARE(window.focusWidget(), fileView(window));
}

// During the load the window takes a resize from its window system and
// paints its progress.
void tst_InputDuringLoad::windowPaintsAndResizes()
{
    ScriptedHost host;
    const QString file = largeCatalogue();
    QVERIFY(!file.isEmpty());
    StartedWindow window(catalogue);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Painted painted(window, *stateLabel(window));
    const QRect resized = window.geometry().adjusted(0, 0, 40, 30);
    QTimer::singleShot(0, &window, [&] {
        painted.resizes = 0;
        QWindowSystemInterface::handleGeometryChange<Later>(window.windowHandle(), resized);
    });
    window.openDatabasePath(file);

    QCOMPARE(painted.resizes, 1);
    QCOMPARE(window.size(), resized.size());
    const QStringList loading = painted.texts.filter(QRegularExpression(QStringLiteral("^Loading\\.\\.\\. \\d+%$")));
    QVERIFY2(!loading.isEmpty(), qPrintable(painted.texts.join(QLatin1Char('|'))));
}

// A resize that settles during the load, while the table shows nothing,
// leaves the columns to be balanced over the records loaded: balancing them
// again changes nothing.
void tst_InputDuringLoad::columnsWaitForTheLoadedRecords()
{
    const QString file = largeCatalogue();
    QVERIFY(!file.isEmpty());
    StartedWindow window(catalogue);
    ScriptedHost host;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.openDatabasePath(file);
    runQueued();

    host.answers.enqueue(1); // the catalogue shown is discarded
    QTimer::singleShot(0, &window, [&] { QVERIFY(QMetaObject::invokeMethod(&window, "slot_resizeTimeout")); });
    window.openDatabasePath(file);
    runQueued();
    QVERIFY(fileTable(window).columnBalancer().balanced);
    const QList<int> balanced = columnWidths(*fileView(window));

    fileTable(window).columnBalancer().balanced = false;
    balanceColumnsLater(&fileTable(window).columnBalancer());
    runQueued();
    QCOMPARE(columnWidths(*fileView(window)), balanced);
}

// An error of the load comes up in a box while the windows are greyed: the
// box takes the user's answer.
void tst_InputDuringLoad::loadErrorBoxTakesInput()
{
    QFile cut(largeCatalogue());
    QVERIFY(cut.resize(cut.size() / 2));
    StartedWindow window(catalogue);
    QVERIFY(showWhole(window));
    InstalledHost host(window);
    bool greyed = false;
    bool answered = false;
    ModalWatcher answering([&](QWidget *modal) {
        greyed = !window.menuBar()->isEnabled();
        auto *box = qobject_cast<QMessageBox *>(modal);
        queueClick(box->button(QMessageBox::Ok));
        runQueued();
        answered = !box->isVisible();
    });
    window.openDatabasePath(cut.fileName());

    QVERIFY(answering.seen);
    QVERIFY(greyed);
    QVERIFY(answered);
    QVERIFY(window.menuBar()->isEnabled());
}

QTEST_MAIN(tst_InputDuringLoad)
#include "tst_inputDuringLoad.moc"
