// The Style menu and the font command: skins, style sheet files, the file
// table's colours, alternate rows and font, and what each leaves stored.

#include "../catalog/catalogBuilder.h"
#include "app/appStyle.h"
#include "app/appearanceCommands.h"
#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "app/windowsModernStyle.h"
#include "catalog/store/catalogStore.h"
#include "catalog/store/programCatalogue.h"
#include "designFixtures.h"
#include "fileDialogDriver.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "watchedFifo.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLocalServer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// Answers the first modal dialog of class D; closes any other, so nothing blocks.
template <class D>
class ModalAnswer : public QObject
{
public:
    // Polls every 20 ms. The tested dialog runs its own nested event loop, and this timer still
    // fires inside it, so the reply can reach a dialog that blocks the trigger() call.
    explicit ModalAnswer(std::function<void(D *)> reply)
        : answer(std::move(reply))
    {
        connect(&timer, &QTimer::timeout, this, &ModalAnswer::poll);
        timer.start(20);
    }

    // How many dialogs of class D were handed to the reply, which is at most one. stuck counts
    // every other modal widget that was closed instead, a second D included.
    int answered = 0;
    int stuck = 0;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // No modal widget at this tick: the timer tries again in 20 ms.
        if (!modal)
            return;
        auto *dialog = qobject_cast<D *>(modal);
        // Closing rather than answering lets a test that expected exactly one dialog fail on stuck
        // instead of hanging.
        if (!dialog || answered > 0) {
            ++stuck;
            modal->close();
            return;
        }
        ++answered;
        // The reply must accept or reject the dialog. If it stays open, the next tick finds
        // answered already at 1, closes it and counts it as stuck.
        answer(dialog);
    }

    std::function<void(D *)> answer;
    QTimer timer;
};

// The installed style: under the application style sheet, the style sheet
// style wraps it and owns it.
QStyle *installedStyle()
{
    QStyle *style = QApplication::style();
    // When the application style has no direct QStyle child, the style itself is returned.
    if (QStyle *inner = style->findChild<QStyle *>(QString(), Qt::FindDirectChildrenOnly))
        return inner;
    return style;
}

QString expectedSheet(const char *border)
{
    // Each arg() fills the template's lowest remaining placeholder: first the border colour, then
    // ToolTipFontSize, then StatusBarFontSize.
    return appStyleSheetTemplate().arg(QLatin1String(border)).arg(ToolTipFontSize).arg(StatusBarFontSize);
}

QVariant storedOption(const char *key)
{
    // Gives an invalid QVariant for a key never written, which is how the tests see that nothing
    // was stored before Exit.
    return ScopedSettings(SettingsScope::Options).value(QLatin1String(key));
}

// Compared character for character with the host's message, the double spaces included.
const QString transparentNote = QStringLiteral(
    "The chosen color has a small or zero alpha value which means it will be almost transparent.  If that's not "
    "what you want, change alpha to 255.");

// How a bar and everything in it looks and answers, widget by widget down
// through its buttons and menus: one line of facts each (the style's answers,
// palette, font, style sheet, sizes, the state of its actions) and a picture.
struct BarLook
{
    // Parallel to pictures: entry i of each list describes the same widget. A hidden widget gets a
    // null image so that the indices stay aligned.
    QStringList facts;
    QList<QImage> pictures;
};

QString colourNames(const QPalette &palette)
{
    // Gives one ARGB hex name per colour role of the Active group, in role order, so a change in
    // any single role changes the line.
    QStringList names;
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        names << palette.color(QPalette::Active, QPalette::ColorRole(role)).name(QColor::HexArgb);
    return names.join(QLatin1Char(' '));
}

QString actionStates(const QWidget *widget)
{
    QStringList states;
    // An enabled, checkable, unchecked, visible action gives "[ec-v]". Each false flag becomes
    // '-'.
    for (const QAction *action : widget->actions())
        states << QStringLiteral("%1 [%2%3%4%5]")
                      .arg(action->text())
                      .arg(QLatin1Char(action->isEnabled() ? 'e' : '-'))
                      .arg(QLatin1Char(action->isCheckable() ? 'c' : '-'))
                      .arg(QLatin1Char(action->isChecked() ? 'x' : '-'))
                      .arg(QLatin1Char(action->isVisible() ? 'v' : '-'));
    return states.join(QLatin1String(", "));
}

void lookAt(QWidget *widget, const QString &path, BarLook &look, QSet<QWidget *> &seen)
{
    // A menu reached twice, for instance through a tool button and through that button's action,
    // is described once, under the first path that reached it.
    if (!widget || seen.contains(widget))
        return;
    seen.insert(widget);
    // A hidden part keeps whatever size it last had; only menus pop up from hiding.
    const bool menu = qobject_cast<QMenu *>(widget);
    if (!menu && !widget->isVisible()) {
        look.facts << path + QStringLiteral(": hidden");
        look.pictures << QImage();
        return;
    }
    // Asked in this fixed order every time, so two lines can be compared position by position.
    static const QStyle::PixelMetric metrics[] = {
        QStyle::PM_ToolBarIconSize, QStyle::PM_ToolBarFrameWidth, QStyle::PM_ToolBarItemMargin,
        QStyle::PM_ToolBarItemSpacing, QStyle::PM_MenuBarVMargin, QStyle::PM_MenuBarHMargin,
        QStyle::PM_MenuBarPanelWidth, QStyle::PM_MenuPanelWidth, QStyle::PM_MenuHMargin,
        QStyle::PM_MenuVMargin, QStyle::PM_MenuButtonIndicator, QStyle::PM_SmallIconSize};
    const QStyle *style = widget->style();
    QStringList answers;
    for (const QStyle::PixelMetric metric : metrics)
        answers << QString::number(style->pixelMetric(metric, nullptr, widget));
    answers << QString::number(style->styleHint(QStyle::SH_DrawMenuBarSeparator, nullptr, widget));
    // A menu is drawn at the size it would pop up at.
    if (menu)
        widget->resize(widget->sizeHint());
    const auto size = [](const QSize &s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
    // The attribute tells whether the widget has a style set on itself, as the menu bar has under
    // the plain skin.
    look.facts << QStringLiteral("%1: %2 own style %3, metrics %4, palette %5, font %6, sheet \"%7\", %8 "
                                 "(hint %9, minimum %10), actions: %11")
                      .arg(path, QLatin1String(style->metaObject()->className()))
                      .arg(int(widget->testAttribute(Qt::WA_SetStyle)))
                      .arg(answers.join(QLatin1Char(' ')), colourNames(widget->palette()), widget->font().toString(),
                           widget->styleSheet(), size(widget->size()), size(widget->sizeHint()),
                           size(widget->minimumSizeHint()), actionStates(widget));
    // Renders the widget now. The pictures are later compared pixel for pixel through QImage
    // equality.
    look.pictures << widget->grab().toImage();

    // The path carries each child's index and class name, so the paths match between two looks
    // only if the children come in the same order.
    const QList<QWidget *> children = widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < children.size(); ++i) {
        const QLatin1String kind(children[i]->metaObject()->className());
        lookAt(children[i], path + QStringLiteral("/%1 %2").arg(i).arg(kind), look, seen);
    }
    // Menus are reached through the button or the action that opens them.
    if (auto *button = qobject_cast<QToolButton *>(widget))
        lookAt(button->menu(), path + QStringLiteral("/menu"), look, seen);
    for (QAction *action : widget->actions())
        lookAt(action->menu(), path + QStringLiteral("/") + action->text(), look, seen);
}

// The widget's path and both texts from a little before where they part.
QString whereDifferent(const QString &now, const QString &before)
{
    // After the loop, at is the length of the common prefix of the two texts.
    int at = 0;
    while (at < now.size() && at < before.size() && now[at] == before[at])
        ++at;
    // If the texts first differ at character 100, both are shown from 60 for 160 characters. If
    // they differ at 10, both are shown from the start.
    const int from = std::max(0, at - 40);
    // The part before the first ':' is the widget's path, as lookAt writes "path: ...".
    return QStringLiteral("%1\n   now: ...%2\nbefore: ...%3")
        .arg(now.section(QLatin1Char(':'), 0, 0), now.mid(from, 160), before.mid(from, 160));
}

BarLook lookOf(QWidget *bar)
{
    // Style and layout changes are delivered as posted events.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    BarLook look;
    QSet<QWidget *> seen;
    // The root of every path is the bar's class name, for example QMenuBar.
    lookAt(bar, QLatin1String(bar->metaObject()->className()), look, seen);
    return look;
}

} // namespace

class tst_AppearanceCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsAreBuilt_data();
    void commandsAreBuilt();
    void skinSwitchesBackAndForth();
    void skinSwitchedBackLooksAsAtStart();
    void styleSheetTakesFontSizes();
    void pickedSkinBecomesStyleSheet();
    void cancelledSkinChangesNothing();
    void unreadableSkinSaysSo_data();
    void unreadableSkinSaysSo();
    void colourCommands_data();
    void colourCommands();
    void alternateRowsToggle();
    void fontCommand();

private:
    QTableView *view() const { return fileView(*window); }
    FileTableModel *model() const { return fileTable(*window).model(); }
    // Returns the first action of the command. Commands with two actions, menu entry and tool bar
    // button, are also reached through actionsOf.
    QAction *commandAction(Command id) const { return window->actionsOf(id).constFirst(); }

    // Holds the skin folder, the FIFO, the socket and the large file the skin tests make.
    QTemporaryDir directory;
    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<MainWindow> window;
};

void tst_AppearanceCommands::initTestCase()
{
    QVERIFY(settingsArePrivate());
    QVERIFY(directory.isValid());
}

void tst_AppearanceCommands::init()
{
    // Every test starts without stored settings, so options stored by an earlier test's Exit
    // cannot leak into the next one.
    removeSettingsFile();
    host = std::make_unique<ScriptedHost>();
    catalogBuilder::start(32, 4, 2);
    catalogBuilder::beginVolume(QStringLiteral("Disk"));
    // b.txt is added before a.txt so that sorting by name visibly changes the order in
    // fontCommand.
    catalogBuilder::addFile(QStringLiteral("b.txt"), 0, 42);
    catalogBuilder::addFile(QStringLiteral("a.txt"), 0, 7);
    catalogBuilder::endVolume();
    window = std::make_unique<StartedWindow>(catalogue);
    // The two files, without their volume's placeholder.
    window->document().hidePlaceholders();
    // Column 0 is the file name field, whose header text fontCommand checks after the header is
    // replaced.
    useDesign(testSettings().tableDesign, {{FilenameField, 0, 0}, {SizeField, 0, 1}});
    fileTable(*window).setHeaders(true);
}

void tst_AppearanceCommands::cleanup()
{
    // The window goes first, then the host it was made with, then the catalogue is cleared.
    window.reset();
    host.reset();
    clearDatabase(catalogue);
}

void tst_AppearanceCommands::commandsAreBuilt_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("font") << int(Command::Font);
    QTest::newRow("alternate rows") << int(Command::AltColors);
    QTest::newRow("first row colour") << int(Command::FirstRowColor);
    QTest::newRow("alternate row colour") << int(Command::AltRowColor);
    QTest::newRow("grid colour") << int(Command::GridColor);
    QTest::newRow("default skin") << int(Command::DefaultSkin);
    QTest::newRow("windows skin") << int(Command::WindowsSkin);
    QTest::newRow("pick skin") << int(Command::PickSkin);
}

void tst_AppearanceCommands::commandsAreBuilt()
{
    QFETCH(int, command);
    const auto id = Command(command);
    // Every action of the command must be enabled. A command with no action checks nothing.
    for (QAction *action : window->actionsOf(id))
        QVERIFY(action->isEnabled());
}

void tst_AppearanceCommands::skinSwitchesBackAndForth()
{
    QVERIFY(UseModernStyle);
    QVERIFY(qobject_cast<WindowsModernStyle *>(installedStyle()));
    // The run starts on the modern skin, whose sheet has the #999999 border.
    QCOMPARE(qApp->styleSheet(), expectedSheet("#999999"));

    // Both entries switch to the other skin; each pair shows where it is.
    const Command entries[] = {Command::DefaultSkin, Command::WindowsSkin, Command::WindowsSkin, Command::DefaultSkin};
    // Starting modern, the entries go to plain, modern, plain and modern, so each entry toggles
    // once from each skin and the run ends on the modern skin.
    for (const Command entry : entries) {
        const bool wasModern = UseModernStyle;
        // Becomes null once the switch deletes the old style.
        QPointer<QStyle> replaced = installedStyle();
        // The last of the two actions for the entry, since each skin command has exactly two.
        window->actionsOf(entry).constLast()->trigger();

        QCOMPARE(bool(UseModernStyle), !wasModern);
        QVERIFY2(replaced.isNull(), "the replaced style is deleted");
        QCOMPARE(bool(qobject_cast<WindowsModernStyle *>(installedStyle())), !wasModern);
        if (wasModern)
            QCOMPARE(installedStyle()->objectName(), QStringLiteral("fusion"));
        QCOMPARE(qApp->styleSheet(), expectedSheet(UseModernStyle ? "#999999" : "#BBBBBB"));
        // The menu bar has the Help menu's proxy style only under the plain
        // style; under both the Help menu can stand at the right end.
        QMenuBar *menuBar = window->menuBar();
        QCOMPARE(menuBar->testAttribute(Qt::WA_SetStyle), !UseModernStyle);
        QCOMPARE(menuBar->style()->styleHint(QStyle::SH_DrawMenuBarSeparator, nullptr, menuBar), 1);
        QCOMPARE(window->actionsOf(Command::DefaultSkin).size(), 2);
        QCOMPARE(window->actionsOf(Command::WindowsSkin).size(), 2);
        for (QAction *action : window->actionsOf(Command::DefaultSkin))
            QCOMPARE(action->isChecked(), !UseModernStyle);
        for (QAction *action : window->actionsOf(Command::WindowsSkin))
            QCOMPARE(action->isChecked(), bool(UseModernStyle));
    }
    QVERIFY(UseModernStyle);
    // The switches are options, stored when the user leaves through Exit.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_closeClicked"));
    QCOMPARE(storedOption("UseModernStyle").toBool(), true);
}

// After the other skin and back, the menu bar and the tool bar, their menus
// and buttons look and answer as they did when the window started.
void tst_AppearanceCommands::skinSwitchedBackLooksAsAtStart()
{
    QVERIFY(UseModernStyle);
    // Waiting for exposure gives the bars their shown sizes before any picture is grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QWidget *const bars[] = {window->menuBar(), toolBar(*window)};
    QList<BarLook> atStart;
    for (QWidget *bar : bars)
        atStart << lookOf(bar);

    commandAction(Command::DefaultSkin)->trigger();
    QVERIFY(!UseModernStyle);
    // Shows that the plain skin draws the menu bar differently, so pictures that are equal later
    // mean the look came back, not that nothing changed.
    QVERIFY(lookOf(window->menuBar()).pictures != atStart[0].pictures);
    commandAction(Command::WindowsSkin)->trigger();
    QVERIFY(UseModernStyle);

    // Both lookOf calls walk the same bars in the same order, so atStart[i] matches bars[i].
    for (size_t i = 0; i < std::size(bars); ++i) {
        const BarLook now = lookOf(bars[i]);
        QCOMPARE(now.facts.size(), atStart[i].facts.size());
        // Compared one widget at a time so that a failure names the widget and shows where its two
        // lines part.
        for (int widget = 0; widget < now.facts.size(); ++widget)
            QVERIFY2(now.facts[widget] == atStart[i].facts[widget],
                     qPrintable(whereDifferent(now.facts[widget], atStart[i].facts[widget])));
        QCOMPARE(now.pictures.size(), atStart[i].pictures.size());
        for (int widget = 0; widget < now.pictures.size(); ++widget)
            QVERIFY2(now.pictures[widget] == atStart[i].pictures[widget],
                     qPrintable(now.facts[widget].section(QLatin1Char(':'), 0, 0)));
    }
}

void tst_AppearanceCommands::styleSheetTakesFontSizes()
{
    ToolTipFontSize = 20;
    StatusBarFontSize = 11;
    // applyStyle builds the sheet again from the two option values set just before.
    window->appearance().applyStyle();
    QVERIFY(qApp->styleSheet().endsWith(QLatin1String("QToolTip{font-size: 20px;}")));
    QVERIFY(qApp->styleSheet().contains(QLatin1String("font: 11px;}")));
}

void tst_AppearanceCommands::pickedSkinBecomesStyleSheet()
{
    const QString folder = directory.filePath(QStringLiteral("skins"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/blue.qss");
    // The non-ASCII bytes in the comment show the file is read as UTF-8, since the sheet is
    // compared with fromUtf8 of the same bytes.
    const QByteArray sheet("QTableView { background: #e0e8ff; } /* caf\xc3\xa9 */");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sheet);
    file.close();

    {
        DialogDriver driver(DialogDriver::choose(path));
        window->actionsOf(Command::PickSkin).constFirst()->trigger();
        QCOMPARE(driver.stuck, 0);
        QCOMPARE(driver.seen.size(), 1);
        const SeenDialog &seen = driver.seen.first();
        QCOMPARE(seen.title, QStringLiteral("Select skin"));
        // With no folder remembered yet, the first dialog opens at the root.
        QCOMPARE(seen.directory, QStringLiteral("/"));
        QCOMPARE(seen.parent, window.get());
        QCOMPARE(seen.nameFilters, QStringList({QStringLiteral("Style files (*.qss)"), QStringLiteral("All files (*)")}));
        QCOMPARE(seen.fileMode, QFileDialog::ExistingFile);
        QCOMPARE(seen.viewMode, QFileDialog::Detail);
        QCOMPARE(seen.minimumWidth, 750);
        QCOMPARE(seen.modality, Qt::ApplicationModal);
    }
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(sheet));
    // The folder is stored with a trailing slash, while the next dialog is seen opening at the
    // folder without one.
    QCOMPARE(ScopedSettings(SettingsScope::Application).value(QStringLiteral("LastSkinDir")).toString(),
             folder + QLatin1Char('/'));
    QVERIFY(host->messages.isEmpty());

    // The next dialog opens where the last sheet came from; the sheet lasts until the next skin switch.
    DialogDriver again;
    window->appearance().pickSkin();
    QCOMPARE(again.seen.size(), 1);
    QCOMPARE(again.seen.first().directory, folder);
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(sheet));
    // From the modern skin the toggle goes to plain and replaces the picked sheet with the plain
    // skin's own sheet.
    window->appearance().toggleSkin();
    QCOMPARE(qApp->styleSheet(), expectedSheet("#BBBBBB"));
}

void tst_AppearanceCommands::cancelledSkinChangesNothing()
{
    const QString before = qApp->styleSheet();
    DialogDriver driver;
    window->appearance().pickSkin();
    QCOMPARE(driver.seen.size(), 1);
    QCOMPARE(qApp->styleSheet(), before);
    // A cancelled dialog remembers no folder.
    QVERIFY(!ScopedSettings(SettingsScope::Application).contains(QStringLiteral("LastSkinDir")));
    QVERIFY(host->messages.isEmpty());
}

void tst_AppearanceCommands::unreadableSkinSaysSo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notRegular = QStringLiteral(", not a regular file");
    // Refused before any opening: a FIFO would wait for a writer, a device never ends.
    QTest::newRow("FIFO") << "fifo" << QLatin1String("it is a named pipe (FIFO)") + notRegular;
    QTest::newRow("device") << "/dev/zero" << QLatin1String("it is a device") + notRegular;
    QTest::newRow("socket") << "socket" << QLatin1String("it is a socket") + notRegular;
    // Opens, but reading at offset 0 fails.
    QTest::newRow("read fails") << "/proc/self/mem" << "Input/output error";
    // 4,194,304 is 4 × 1024 × 1024. The test file is one byte longer. The commas come from the US
    // English locale the test sets.
    QTest::newRow("too large") << "large" << "the file is larger than 4,194,304 bytes";
}

void tst_AppearanceCommands::unreadableSkinSaysSo()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // Fixes the digit grouping of the size in the message. The locale is set back to the system
    // one at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QLocalServer server;
    std::unique_ptr<WatchedFifo> fifo;
    // For the device and read rows, the kind is the path itself.
    QString path = kind;
    if (kind == QLatin1String("socket")) {
        path = directory.filePath(QStringLiteral("skin.qss"));
        // Listening on a full path makes a local socket file there.
        QVERIFY(server.listen(path));
    } else if (kind == QLatin1String("fifo")) {
        path = directory.filePath(QStringLiteral("pipe.qss"));
        fifo = std::make_unique<WatchedFifo>(path);
        QVERIFY(fifo->made());
    } else if (kind == QLatin1String("large")) {
        path = directory.filePath(QStringLiteral("large.qss"));
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // Gives 4,194,305 bytes, one over the limit.
        QVERIFY(large.resize(4 * 1024 * 1024 + 1));
    }
    const QString before = qApp->styleSheet();

    DialogDriver driver(DialogDriver::choose(path));
    window->appearance().pickSkin();

    QCOMPARE(driver.seen.size(), 1);
    QCOMPARE(driver.stuck, 0);
    QCOMPARE(host->messages.size(), 1);
    const ShownMessage &message = host->messages.first();
    QCOMPARE(message.icon, CatalogHost::Icon::Warning);
    QCOMPARE(message.title, QStringLiteral("Select skin"));
    QCOMPARE(message.text, QStringLiteral("The style sheet %1 cannot be read: %2").arg(path, reason));
    QCOMPARE(qApp->styleSheet(), before);
    QVERIFY(!ScopedSettings(SettingsScope::Application).contains(QStringLiteral("LastSkinDir")));
    // The pipe's reader never came, so the FIFO was refused without being opened.
    QVERIFY(!fifo || !fifo->readerCame());
    QLocale::setDefault(QLocale::system());
}

void tst_AppearanceCommands::colourCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QColor>("chosen"); // invalid: the dialog is cancelled
    QTest::addColumn<bool>("note");

    const QColor grid(10, 20, 30);
    QTest::newRow("grid") << int(Command::GridColor) << "Grid color" << "FileGridColor" << grid << false;
    QTest::newRow("first row") << int(Command::FirstRowColor) << "First row color" << "FileRowColor[0]"
                               << QColor(200, 210, 220) << false;
    QTest::newRow("alternate row") << int(Command::AltRowColor) << "Alternate row color" << "FileRowColor[1]"
                                   << QColor(120, 130, 140) << false;
    // Alpha 5 draws the note and alpha 10 does not, so the threshold lies above 5 and at or below
    // 10.
    QTest::newRow("alpha 5 is noted") << int(Command::FirstRowColor) << "First row color" << "FileRowColor[0]"
                                      << QColor(1, 2, 3, 5) << true;
    QTest::newRow("alpha 10 is not") << int(Command::AltRowColor) << "Alternate row color" << "FileRowColor[1]"
                                     << QColor(1, 2, 3, 10) << false;
    QTest::newRow("cancelled") << int(Command::GridColor) << "Grid color" << "FileGridColor" << QColor() << false;
}

void tst_AppearanceCommands::colourCommands()
{
    QFETCH(int, command);
    const auto id = Command(command);
    QFETCH(QString, title);
    QFETCH(QString, key);
    QFETCH(QColor, chosen);
    QFETCH(bool, note);
    // A reference to the option this command changes, read again after the dialog closes.
    Option<QColor> &option = id == Command::GridColor         ? FileGridColor
                             : id == Command::FirstRowColor ? FileRowColor[0]
                                                            : FileRowColor[1];
    // Copied before the trigger, to compare with the dialog's starting colour and with the value
    // after a cancel.
    const QColor before = option;
    QString seenTitle;
    QColor seenStart;
    bool alphaShown = false;
    QWidget *seenParent = nullptr;
    ModalAnswer<QColorDialog> answer([&](QColorDialog *dialog) {
        seenTitle = dialog->windowTitle();
        seenStart = dialog->currentColor();
        alphaShown = dialog->testOption(QColorDialog::ShowAlphaChannel);
        seenParent = dialog->parentWidget();
        // An invalid colour marks the cancelled row: the dialog is rejected.
        if (!chosen.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(chosen);
        dialog->accept();
    });
    commandAction(id)->trigger();

    QCOMPARE(answer.answered, 1);
    QCOMPARE(answer.stuck, 0);
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenStart, before);
    QVERIFY(alphaShown);
    QCOMPARE(seenParent, window.get());
    // A cancelled dialog must leave the previous value.
    const QColor expected = chosen.isValid() ? chosen : before;
    QCOMPARE(option.value(), expected);
    if (note) {
        QCOMPARE(host->messages.size(), 1);
        QCOMPARE(host->messages.first().icon, CatalogHost::Icon::Information);
        QCOMPARE(host->messages.first().title, QStringLiteral("Warning"));
        QCOMPARE(host->messages.first().text, transparentNote);
    } else {
        QVERIFY2(host->messages.isEmpty(), qPrintable(messageList(host->messages)));
    }

    if (id == Command::GridColor) {
        // The grid colour goes into the view's style sheet as rgb without alpha. The grid row
        // gives "QTableView {gridline-color: rgb(10,20,30);}".
        QCOMPARE(view()->styleSheet(), QStringLiteral("QTableView {gridline-color: rgb(%1,%2,%3);}")
                                           .arg(expected.red())
                                           .arg(expected.green())
                                           .arg(expected.blue()));
    } else {
        // Row 0 shows the first row colour and row 1 the alternate one, as the model's background
        // for the row.
        const int row = id == Command::FirstRowColor ? 0 : 1;
        QCOMPARE(model()->data(model()->index(row, 0), Qt::BackgroundRole).value<QColor>(), expected);
    }
    // Stored by Exit, not before.
    QVERIFY(!storedOption(qPrintable(key)).isValid());
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_closeClicked"));
    QCOMPARE(storedOption(qPrintable(key)).value<QColor>(), expected);
}

void tst_AppearanceCommands::alternateRowsToggle()
{
    QVERIFY(FileUseAltColors);
    // With alternate rows off, every row takes this first row colour.
    const QColor first = FileRowColor[0];
    QCOMPARE(model()->data(model()->index(1, 0), Qt::BackgroundRole).value<QColor>(), FileRowColor[1].value());

    commandAction(Command::AltColors)->trigger();
    QVERIFY(!FileUseAltColors);
    for (QAction *action : window->actionsOf(Command::AltColors))
        QVERIFY(!action->isChecked());
    for (int row = 0; row < model()->rowCount(); ++row)
        QCOMPARE(model()->data(model()->index(row, 0), Qt::BackgroundRole).value<QColor>(), first);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_closeClicked"));
    // The stored value is false, which shows the switch is stored as an option by Exit.
    QCOMPARE(storedOption("FileUseAltColors").toBool(), false);

    // The tool bar's button toggles back, and both entries follow.
    window->appearance().toggleAltColors();
    QVERIFY(FileUseAltColors);
    for (QAction *action : window->actionsOf(Command::AltColors))
        QVERIFY(action->isChecked());
    QCOMPARE(model()->data(model()->index(1, 0), Qt::BackgroundRole).value<QColor>(), FileRowColor[1].value());
}

void tst_AppearanceCommands::fontCommand()
{
    QFont chosen = view()->font();
    // Seven points larger and italic, so the chosen font differs from the table's font.
    chosen.setPointSize(chosen.pointSize() + 7);
    chosen.setItalic(true);
    const QFont tableFont = view()->font();
    // The font command replaces the header, so this pointer must turn null.
    QPointer<QHeaderView> oldHeader = view()->horizontalHeader();
    QString sheet;
    Qt::WindowFlags flags;
    QFont start;
    ModalAnswer<QFontDialog> answer([&](QFontDialog *dialog) {
        sheet = dialog->styleSheet();
        flags = dialog->windowFlags();
        start = dialog->currentFont();
        dialog->setCurrentFont(chosen);
        dialog->accept();
    });
    commandAction(Command::Font)->trigger();

    QCOMPARE(answer.answered, 1);
    QCOMPARE(answer.stuck, 0);
    // The dialog lists only installed families, so only the size is sure to carry over.
    QCOMPARE(start.pointSize(), tableFont.pointSize());
    QVERIFY(sheet.startsWith(QLatin1String("QFontDialog {background: qlineargradient(")));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The dialog has a close button but no context help button.
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QCOMPARE(fileListFont->pointSize(), chosen.pointSize());
    QVERIFY(fileListFont->italic());
    QCOMPARE(view()->font(), fileListFont.value());
    QHeaderView *header = view()->horizontalHeader();
    QVERIFY(oldHeader.isNull());
    QCOMPARE(header->font(), fileListFont.value());
    QVERIFY(header->isVisible());
    QVERIFY(header->sectionsClickable());
    QCOMPARE(model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), testSettings().tableDesign.value()[FilenameField].name);
    // No font dialog is left behind once it has been answered.
    QVERIFY(qApp->findChildren<QFontDialog *>().isEmpty());

    // The new header still sorts: by name, "a.txt" comes first.
    emit header->sectionClicked(0);
    // a.txt comes first although it was added after b.txt, so the new header's click did sort.
    QCOMPARE(selectedNames(window->document().catalogue()), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    QVERIFY(header->isSortIndicatorShown());

    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_closeClicked"));
    // Stored under Font_filelist and compared through toString, which covers family, size and
    // style.
    const QFont stored = storedOption("Font_filelist").value<QFont>();
    QCOMPARE(stored.toString(), fileListFont->toString());
}

// QTEST_MAIN makes the QApplication that the widgets, styles and style sheets need.
QTEST_MAIN(tst_AppearanceCommands)
#include "tst_appearanceCommands.moc"
