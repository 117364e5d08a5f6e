// The modern style: the colour set each platform answer selects, its metrics,
// hints and sizes, what it paints itself, and what it leaves to its delegate.

#include "app/windowsModernStyle.h"

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QtTest>

namespace {

// What the fake visual-style library answers.
bool themed = false;
// Returned by fakeCurrentThemeName as its success flag; the out parameters are filled whether or
// not it is set.
bool namesKnown = false;
// Written into the out parameters of fakeCurrentThemeName on every call, together with
// colourSchemeName below; each themeForEachAnswer row overwrites all four of these values.
QString themeFileName;
QString colourSchemeName;

// Reads the shared flag at call time, so queries built earlier still see later changes to it.
bool fakeIsAppThemed()
{
    return themed;
}

// Copies both names out even when reporting failure, so the "names fail" row checks that the style
// ignores names that come with a false return.
bool fakeCurrentThemeName(QString &themeFile, QString &colourScheme)
{
    themeFile = themeFileName;
    colourScheme = colourSchemeName;
    return namesKnown;
}

// Leaves either query as default-constructed when its flag is false, which stands for a library
// that lacks that function.
VisualStyleQueries fakeQueries(bool withThemeCheck = true, bool withNames = true)
{
    VisualStyleQueries queries;
    if (withThemeCheck)
        queries.isAppThemed = fakeIsAppThemed;
    if (withNames)
        queries.currentThemeName = fakeCurrentThemeName;
    return queries;
}

// A Windows XP theme with the blue colours.
VisualStyleQueries blueLuna()
{
    // Sets the shared answers as well as returning queries, so any fake queries built later in the
    // same test also report Blue Luna until something rewrites the globals.
    themed = namesKnown = true;
    themeFileName = QStringLiteral("C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles");
    colourSchemeName = QStringLiteral("NormalColor");
    return fakeQueries();
}

// Each role gets distinct channel values so every mix expected in coloursOfEachSet can be worked
// out by hand; other roles keep their defaults.
QPalette samplePalette()
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(100, 150, 200));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    palette.setColor(QPalette::Dark, QColor(50, 60, 70));
    palette.setColor(QPalette::Light, QColor(250, 250, 250));
    palette.setColor(QPalette::Highlight, QColor(40, 80, 160));
    return palette;
}

// Transparent fill means any pixel the style leaves unpainted has alpha 0, which the tool bar
// tests check at edges and corners.
QImage blankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// Drives WindowsModernStyle directly, through fake or platform visual-style queries, and also as
// the application style on real widgets.
class tst_ModernStyle : public QObject
{
    Q_OBJECT

private slots:
    void themeForEachAnswer_data();
    void themeForEachAnswer();
    void coloursOfEachSet_data();
    void coloursOfEachSet();
    void installedStyleUsesThisPlatformsAnswer();
    void delegatesToWindowsStyle();
    void switchingStylesFreesThem();
    void metricsAndHints_data();
    void metricsAndHints();
    void menuItemSizes_data();
    void menuItemSizes();
    void toolBarHandleDots_data();
    void toolBarHandleDots();
    void toolBarEndsAfterItsItems();
    void toolBoxSpacing();
    void paintsAWholeWindow();
};

// Each row sets the fake answers and the theme expected from them; the int column holds a
// ModernTheme value.
void tst_ModernStyle::themeForEachAnswer_data()
{
    QTest::addColumn<bool>("hasThemeCheck");
    QTest::addColumn<bool>("hasNames");
    QTest::addColumn<bool>("isThemed");
    QTest::addColumn<bool>("nameFound");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("theme");

    const QString luna = QStringLiteral("C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles");
    const QString aero = QStringLiteral("C:\\Windows\\resources\\Themes\\Aero\\Aero.msstyles");
    const int blue = int(ModernTheme::Blue);
    const int metallic = int(ModernTheme::Metallic);
    const int olive = int(ModernTheme::Olive);
    const int palette = int(ModernTheme::FromPalette);
    // The first five rows name Luna Metallic but lack a query, are unthemed or fail the name
    // lookup, and so expect the palette colours.
    QTest::newRow("no library") << false << false << true << true << luna << "Metallic" << palette;
    QTest::newRow("no theme check") << false << true << true << true << luna << "Metallic" << palette;
    QTest::newRow("no theme names") << true << false << true << true << luna << "Metallic" << palette;
    QTest::newRow("themes off") << true << true << false << true << luna << "Metallic" << palette;
    QTest::newRow("names fail") << true << true << true << false << luna << "Metallic" << palette;
    // Only Luna file names choose Olive or Metallic, from the exact schemes HomeStead and
    // Metallic; the lowercase "homestead" row expects Blue, as does Aero with any scheme.
    QTest::newRow("Luna HomeStead") << true << true << true << true << luna << "HomeStead" << olive;
    QTest::newRow("Luna Metallic") << true << true << true << true << luna << "Metallic" << metallic;
    QTest::newRow("Luna NormalColor") << true << true << true << true << luna << "NormalColor" << blue;
    QTest::newRow("Luna other scheme") << true << true << true << true << luna << "homestead" << blue;
    QTest::newRow("Aero") << true << true << true << true << aero << "NormalColor" << blue;
    // A lowercase Luna file name and a capitalised Aero one both expect FromPalette, like an
    // unknown theme file.
    QTest::newRow("Luna in small letters") << true << true << true << true << "C:\\x\\luna.msstyles" << "Metallic"
                                           << palette;
    QTest::newRow("Aero in capitals") << true << true << true << true << "C:\\x\\AERO.MSSTYLES" << "" << palette;
    QTest::newRow("other theme") << true << true << true << true << "C:\\x\\Royale.msstyles" << "" << palette;
}

void tst_ModernStyle::themeForEachAnswer()
{
    QFETCH(bool, hasThemeCheck);
    QFETCH(bool, hasNames);
    QFETCH(bool, isThemed);
    QFETCH(bool, nameFound);
    QFETCH(QString, file);
    QFETCH(QString, scheme);
    QFETCH(int, theme);
    themed = isThemed;
    namesKnown = nameFound;
    themeFileName = file;
    colourSchemeName = scheme;

    // The fakes read the globals set just above when they are called, not when the queries are
    // built.
    const VisualStyleQueries queries = fakeQueries(hasThemeCheck, hasNames);
    // Checks the free function and the style separately, so a style that caches its first answer
    // would fail.
    QCOMPARE(int(modernThemeFor(queries)), theme);
    // The style asks again at every palette polish.
    WindowsModernStyle style(queries);
    QPalette palette = samplePalette();
    style.polish(palette);
    QCOMPARE(int(style.theme()), theme);
}

void tst_ModernStyle::coloursOfEachSet_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");

    // The index is a slot in the colour set; each fixed set is checked at a few slots and the
    // palette set at the slots it derives from or copies.
    QTest::newRow("blue 0") << int(ModernTheme::Blue) << 0 << QColor(0x9ebef5);
    QTest::newRow("blue 13") << int(ModernTheme::Blue) << 13 << QColor(0x000080);
    QTest::newRow("blue 24") << int(ModernTheme::Blue) << 24 << QColor(0x6a8ccb);
    QTest::newRow("metallic 24") << int(ModernTheme::Metallic) << 24 << QColor(0x9190ad);
    QTest::newRow("metallic 9") << int(ModernTheme::Metallic) << 9 << QColor(0x545475);
    QTest::newRow("olive 1") << int(ModernTheme::Olive) << 1 << QColor(0xf2f1e4);
    QTest::newRow("olive 23") << int(ModernTheme::Olive) << 23 << QColor(0x608058);
    // Button (100, 150, 200) and Base white mixed 0.205 : 0.795, rounded per channel.
    QTest::newRow("palette 1") << int(ModernTheme::FromPalette) << 1 << QColor(223, 233, 244);
    QTest::newRow("palette 0 is Button") << int(ModernTheme::FromPalette) << 0 << QColor(100, 150, 200);
    QTest::newRow("palette 8 is Button") << int(ModernTheme::FromPalette) << 8 << QColor(100, 150, 200);
    // Text and Dark 0.2 : 0.8.
    QTest::newRow("palette 2") << int(ModernTheme::FromPalette) << 2 << QColor(40, 48, 56);
    QTest::newRow("palette 13 is Highlight") << int(ModernTheme::FromPalette) << 13 << QColor(40, 80, 160);
    // Highlight and Base 0.3 : 0.7, for all three hover colours.
    QTest::newRow("palette 14") << int(ModernTheme::FromPalette) << 14 << QColor(191, 203, 227);
    QTest::newRow("palette 16") << int(ModernTheme::FromPalette) << 16 << QColor(191, 203, 227);
    QTest::newRow("palette 23 is Dark") << int(ModernTheme::FromPalette) << 23 << QColor(50, 60, 70);
    QTest::newRow("palette 24") << int(ModernTheme::FromPalette) << 24 << QColor(91, 99, 107);
}

void tst_ModernStyle::coloursOfEachSet()
{
    QFETCH(int, theme);
    QFETCH(int, index);
    QFETCH(QColor, colour);
    // The same sample palette is passed for every theme, and the index is converted to size_t to
    // subscript the result.
    QCOMPARE(modernColours(ModernTheme(theme), samplePalette())[size_t(index)], colour);
}

void tst_ModernStyle::installedStyleUsesThisPlatformsAnswer()
{
    // Linux has no visual-style library: the colours come from the palette.
    QVERIFY(!visualStyleQueries().isAppThemed);
    QVERIFY(!visualStyleQueries().currentThemeName);
    auto *style = new WindowsModernStyle;
    // Before any palette polish the colour set holds invalid colours.
    QVERIFY(!style->colours()[0].isValid());
    // Installing the style polishes the application palette, which fills the colour set from that
    // palette.
    QApplication::setStyle(style);
    QCOMPARE(style->theme(), ModernTheme::FromPalette);
    const QPalette palette = QApplication::palette();
    QCOMPARE(style->colours()[0], palette.color(QPalette::Button));
    QCOMPARE(style->colours()[13], palette.color(QPalette::Highlight));
    // The application deletes the style it replaces, so no explicit delete is needed here.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void tst_ModernStyle::delegatesToWindowsStyle()
{
    // Not Vista: the main window's "Windows" style answers what this style does not.
    QVERIFY(!isWindowsVistaOrLater());
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(windows && fusion);
    // The pair ends with the Windows style, which the comment above names as the one that answers.
    WindowsModernStyle style(visualStyleQueries(), {fusion.get(), windows.get()});
    const QStyle::PixelMetric metric = QStyle::PM_ScrollBarExtent;
    // The two delegate styles must disagree on this metric, or the comparison below could not tell
    // which one answered.
    QVERIFY(windows->pixelMetric(metric) != fusion->pixelMetric(metric));

    QCOMPARE(style.pixelMetric(metric), windows->pixelMetric(metric));
    QCOMPARE(style.styleHint(QStyle::SH_EtchDisabledText), windows->styleHint(QStyle::SH_EtchDisabledText));
    // Once the delegates are gone (with the main window that made them) the base style answers.
    windows.reset();
    fusion.reset();
    QCOMPARE(style.pixelMetric(metric), style.baseStyle()->pixelMetric(metric));
}

void tst_ModernStyle::switchingStylesFreesThem()
{
    // With a style sheet set, Qt wraps each new application style in a style-sheet style, so the
    // switching below also goes through that wrapper.
    qApp->setStyleSheet(QStringLiteral("QToolTip{font-size: 15px;}"));
    QMainWindow window;
    window.setMenuBar(new QMenuBar);
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open"));
    window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Go"));
    window.show();
    QPointer<QStyle> previous;
    // Even passes install a new modern style and odd passes Fusion, giving three switches in each
    // direction.
    for (int i = 0; i < 6; ++i) {
        QStyle *next = i % 2 ? QStyleFactory::create(QStringLiteral("Fusion")) : new WindowsModernStyle;
        QApplication::setStyle(next);
        // On the first pass previous is still null; afterwards it tracks the style installed one
        // pass earlier.
        QVERIFY2(previous.isNull(), "the application deletes the style it replaces");
        // Grabbing repaints the shown window, menu bar and tool bar with the newly installed
        // style.
        QVERIFY(!window.grab().isNull());
        previous = next;
    }
    // The last style installed in the loop is Fusion, so this replacement checks that a Fusion
    // style is freed too.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(previous.isNull());
    // Clears the style sheet so it does not affect the tests that follow.
    qApp->setStyleSheet(QString());
}

void tst_ModernStyle::metricsAndHints_data()
{
    QTest::addColumn<int>("metric"); // -1: a hint instead
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("value");

    // Each helper writes -1 into the column it does not use, which metricsAndHints reads to choose
    // between pixelMetric and styleHint.
    const auto metric = [](const char *name, QStyle::PixelMetric which, int value) {
        QTest::newRow(name) << int(which) << -1 << value;
    };
    const auto hint = [](const char *name, QStyle::StyleHint which, int value) {
        QTest::newRow(name) << -1 << int(which) << value;
    };
    metric("menu button indicator", QStyle::PM_MenuButtonIndicator, 12);
    metric("dock separator", QStyle::PM_DockWidgetSeparatorExtent, 4);
    metric("menu h margin", QStyle::PM_MenuHMargin, 0);
    metric("menu bar panel", QStyle::PM_MenuBarPanelWidth, 0);
    metric("tool bar item spacing", QStyle::PM_ToolBarItemSpacing, 0);
    metric("tool bar item margin", QStyle::PM_ToolBarItemMargin, 0);
    metric("menu v margin", QStyle::PM_MenuVMargin, 1);
    metric("menu panel", QStyle::PM_MenuPanelWidth, 1);
    metric("menu bar v margin", QStyle::PM_MenuBarVMargin, 2);
    metric("menu bar h margin", QStyle::PM_MenuBarHMargin, 2);
    metric("tool bar frame", QStyle::PM_ToolBarFrameWidth, 2);
    metric("tool bar icons", QStyle::PM_ToolBarIconSize, 32);
    metric("dock title margin", QStyle::PM_DockWidgetTitleMargin, 3);
    metric("dock title button margin", QStyle::PM_DockWidgetTitleBarButtonMargin, 4);
    hint("menu mouse tracking", QStyle::SH_Menu_MouseTracking, 1);
    hint("sloppy submenus", QStyle::SH_Menu_SloppySubMenus, 1);
    hint("menu bar separator", QStyle::SH_DrawMenuBarSeparator, 1);
    hint("reset when reentering", QStyle::SH_Menu_SubMenuResetWhenReenteringParent, 1);
    hint("no sloppy on leave", QStyle::SH_Menu_SubMenuDontStartSloppyOnLeave, 1);
    hint("not one direction", QStyle::SH_Menu_SubMenuUniDirection, 0);
    hint("no sloppy select", QStyle::SH_Menu_SubMenuSloppySelectOtherActions, 0);
    hint("sloppy close timeout", QStyle::SH_Menu_SubMenuSloppyCloseTimeout, 1000);
}

void tst_ModernStyle::metricsAndHints()
{
    QFETCH(int, metric);
    QFETCH(int, hint);
    QFETCH(int, value);
    WindowsModernStyle style;
    // Metric rows hold -1 in the hint column and hint rows -1 in the metric column.
    if (metric >= 0)
        QCOMPARE(style.pixelMetric(QStyle::PixelMetric(metric)), value);
    else
        QCOMPARE(style.styleHint(QStyle::StyleHint(hint)), value);
}

void tst_ModernStyle::menuItemSizes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");

    // For 70 by 15 contents, a tab-separated shortcut adds 12 pixels of width over the plain item,
    // and both are 22 high.
    QTest::newRow("with a shortcut") << int(QStyleOptionMenuItem::Normal) << "&Open\tCtrl+O" << QSize(130, 22);
    QTest::newRow("without one") << int(QStyleOptionMenuItem::Normal) << "&Open" << QSize(118, 22);
    // A separator comes out 10 by 3 whatever contents size is given.
    QTest::newRow("separator") << int(QStyleOptionMenuItem::Separator) << "" << QSize(10, 3);
}

void tst_ModernStyle::menuItemSizes()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QSize, size);
    WindowsModernStyle style;
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::MenuItemType(type);
    item.text = text;
    QCOMPARE(style.sizeFromContents(QStyle::CT_MenuItem, &item, QSize(70, 15)), size);
    QStyleOption plain;
    // A menu bar item grows by 16 in width and 6 in height, the bar itself drops from 24 to 23 in
    // height, and a menu keeps its size.
    QCOMPARE(style.sizeFromContents(QStyle::CT_MenuBarItem, &plain, QSize(40, 14)), QSize(56, 20));
    QCOMPARE(style.sizeFromContents(QStyle::CT_MenuBar, &plain, QSize(400, 24)), QSize(400, 23));
    QCOMPARE(style.sizeFromContents(QStyle::CT_Menu, &plain, QSize(120, 200)), QSize(120, 200));
}

void tst_ModernStyle::toolBarHandleDots_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("dots");
    // For a 20-pixel handle the dots start at rows 4, 9 and 14, five rows apart; a 4-pixel handle
    // has a single dot at row 0.
    QTest::newRow("height 20") << 20 << QList<int>{4, 9, 14};
    QTest::newRow("height 4") << 4 << QList<int>{0};
}

void tst_ModernStyle::toolBarHandleDots()
{
    QFETCH(int, height);
    QFETCH(QList<int>, dots);
    // Fixed Blue colours make the expected pixel colours independent of the palette passed to
    // polish.
    WindowsModernStyle style(blueLuna());
    QPalette palette;
    style.polish(palette);
    // The image is four rows taller than the handle so that dots painted below the rectangle would
    // also be found.
    QImage image = blankImage(10, height + 4);
    QStyleOption option;
    option.rect = QRect(0, 0, 10, height);
    option.state = QStyle::State_Horizontal;
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter);
    painter.end();

    const QColor dark = style.colours()[9];
    QList<int> found; // the top row of each dot
    for (int y = 0; y < image.height(); ++y) {
        // Records a row where column 3 turns to the dark colour, so each dot counts once however
        // many rows tall it is.
        if (image.pixelColor(3, y) == dark && (y == 0 || image.pixelColor(3, y - 1) != dark))
            found.append(y);
    }
    QCOMPARE(found, dots);
    // Column 5, two rows below each dot's top, must hold colour 10.
    for (int y : dots)
        QCOMPARE(image.pixelColor(5, y + 2), style.colours()[10]);
}

void tst_ModernStyle::toolBarEndsAfterItsItems()
{
    WindowsModernStyle style(blueLuna());
    QPalette palette;
    style.polish(palette);
    QToolBar bar;
    bar.resize(400, 30);
    // The label is a plain child, not added through addWidget, with its right edge at x = 300.
    auto *item = new QLabel(&bar);
    item->setGeometry(0, 0, 301, 20); // ends at x = 300
    item->show();
    QImage image = blankImage(400, 30);
    QStyleOptionToolBar option;
    option.rect = QRect(0, 0, 400, 30);
    QPainter painter(&image);
    style.drawControl(QStyle::CE_ToolBar, &option, &painter, &bar);
    painter.end();

    // The background stops two pixels past the item, at x = 302, and everything from x = 303
    // onwards stays transparent.
    QCOMPARE(image.pixelColor(302, 15), style.colours()[24]); // the right edge
    QCOMPARE(image.pixelColor(303, 15).alpha(), 0);
    QCOMPARE(image.pixelColor(150, 29), style.colours()[23]); // the bottom edge
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);              // a cut-off corner
}

// Spacing depends on whether the widget is a tool box and on which side of the pair is a push
// button.
void tst_ModernStyle::toolBoxSpacing()
{
    WindowsModernStyle style;
    QToolBox box;
    QLabel plain;
    const auto spacing = [&](QSizePolicy::ControlType first, QSizePolicy::ControlType second, const QWidget *widget) {
        return style.layoutSpacing(first, second, Qt::Vertical, nullptr, widget);
    };
    QCOMPARE(spacing(QSizePolicy::PushButton, QSizePolicy::DefaultType, &plain), 6);
    QCOMPARE(spacing(QSizePolicy::PushButton, QSizePolicy::DefaultType, &box), 0);
    QCOMPARE(spacing(QSizePolicy::DefaultType, QSizePolicy::PushButton, &box), 3);
    QCOMPARE(spacing(QSizePolicy::PushButton, QSizePolicy::PushButton, &box), 2);
    // A negative vertical spacing tells Qt layouts to call layoutSpacing, which gives the tool box
    // values above.
    QCOMPARE(style.pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &box), -1);
}

// Every element the style paints itself, in every state it distinguishes, on a real window.
void tst_ModernStyle::paintsAWholeWindow()
{
    // The Windows style lives until the end of the function, past the replacement below that
    // deletes the modern style using it.
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    // Passes no first delegate and the Windows style second, with the platform queries.
    QApplication::setStyle(new WindowsModernStyle(visualStyleQueries(), {nullptr, windows.get()}));

    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QAction *checked = file->addAction(QStringLiteral("&Checked"));
    checked->setCheckable(true);
    checked->setChecked(true);
    file->addAction(QStringLiteral("&Open\tCtrl+O"));
    file->addSeparator();
    file->addAction(QStringLiteral("Disabled"))->setEnabled(false);
    file->addAction(QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("With icon"));
    file->addMenu(QStringLiteral("Submenu"))->addAction(QStringLiteral("Inner"));
    QToolBar *tools = window.addToolBar(QStringLiteral("Tools"));
    QAction *toggle = tools->addAction(QStringLiteral("Toggle"));
    toggle->setCheckable(true);
    toggle->setChecked(true);
    tools->addSeparator();
    auto *split = new QToolButton;
    split->setPopupMode(QToolButton::MenuButtonPopup);
    split->setMenu(file);
    split->setText(QStringLiteral("Split"));
    tools->addWidget(split);
    auto *dock = new QDockWidget(QStringLiteral("A dock with a long title"), &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    auto *second = new QDockWidget(QStringLiteral("Second"), &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, second);
    // Tabifying the two docks makes the window show a tab bar for them.
    window.tabifyDockWidget(dock, second);
    auto *box = new QToolBox;
    box->addItem(new QLabel(QStringLiteral("one")), QStringLiteral("First"));
    box->addItem(new QLabel(QStringLiteral("two")), QStringLiteral("Second"));
    window.setCentralWidget(box);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(600, 400);
    window.show();
    // Waits for exposure so the grab below paints a real, mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Polishing with this style turns on styled backgrounds for the main window and the tool box.
    QVERIFY(window.testAttribute(Qt::WA_StyledBackground));
    QVERIFY(box->testAttribute(Qt::WA_StyledBackground));
    const QImage shot = window.grab().toImage();
    QCOMPARE(shot.size(), window.size());
    // The menu is popped up and grabbed so its items, including the checked, disabled, icon and
    // submenu ones, are painted.
    file->popup(window.mapToGlobal(QPoint(0, 20)));
    QVERIFY(!file->grab().isNull());
    // Holding the split button down paints its pressed state in the tool bar grab.
    split->setDown(true);
    QVERIFY(!tools->grab().isNull());
    // Closes the popup before the style is replaced below.
    file->close();

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Replacing the style unpolishes the window, which must turn its styled background off again.
    QVERIFY(!window.testAttribute(Qt::WA_StyledBackground));
}

// Creates the QApplication the widget tests need and runs every private slot.
QTEST_MAIN(tst_ModernStyle)
#include "tst_modernStyle.moc"
