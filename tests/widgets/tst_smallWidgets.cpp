// The small reusable widgets: clickable label, focus watcher, SVG at a fixed
// ratio, the benchmark table, column balancing, fading notes and the search
// line edit with its history popup; the paging of the tables.

#include "widgets/balanceColumns.h"
#include "widgets/clickableLabel.h"
#include "widgets/fadeAnimation.h"
#include "widgets/focusWatcher.h"
#include "widgets/qSvgAspect.h"
#include "widgets/searchCompleter.h"
#include "widgets/tablePaging.h"
#include "widgets/tableWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QAnimationDriver>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <limits>

// Tests the small widgets by driving them with real Qt events (mouse moves, key clicks, sendEvent)
// and then checking signal spies, clipboard text, grabbed pixels or header sizes. Most tests are
// data-driven: the _data slot adds columns and rows, and the test slot fetches one row per run.
// The helpers in the anonymous namespace set up what the tests need: ModalAnswerer answers
// blocking boxes, SteppedAnimationTime replaces the animation clock, FocusRecorder counts focus
// events, and SearchField builds a window whose SearchCompleter and QCompleter share one
// QStringListModel. The two metatype declarations let Qt::MouseButton and QList<Qt::Key> serve as
// test-data columns.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(QList<Qt::Key>)

namespace {

// Answers every modal box that opens while it lives, after letting the test look at it.
class ModalAnswerer
{
public:
    // The timer polls every 20 ms instead of hooking a particular dialog, so it also reaches a box
    // opened inside a constructor that blocks in a nested event loop. The callback must close or
    // answer the modal widget, or the next tick finds it again.
    explicit ModalAnswerer(std::function<void(QWidget *)> answer)
    {
        // Capturing this is bounded by the member timer: the connection goes away when the timer
        // is destroyed with the object.
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                // Each tick that finds a modal widget counts, so a box left open across ticks is
                // counted more than once.
                ++answered;
                answer(modal);
            }
        });
        timer.start(20);
    }

    int answered = 0;

private:
    QTimer timer;
};

// Animation time that moves only when the test steps it, however slow or
// busy the machine; the animations started while it lives run on it.
class SteppedAnimationTime : public QAnimationDriver
{
public:
    SteppedAnimationTime() { install(); }
    ~SteppedAnimationTime() override { uninstall(); }

    // Moves the clock, then advance() makes running animations update to the new elapsed(). For
    // example, step(300) puts a one-second animation at 30% of its duration.
    void step(int milliseconds)
    {
        now += milliseconds;
        advance();
    }
    // The animation framework reads this instead of a real clock, so time passes only through
    // step.
    qint64 elapsed() const override { return now; }

private:
    qint64 now = 0;
};

// Counts the focus events that reach it.
class FocusRecorder : public QWidget
{
public:
    int focusIns = 0;
    int focusOuts = 0;

protected:
    // Neither override calls the base handler; only the counts matter here.
    void focusInEvent(QFocusEvent *) override { ++focusIns; }
    void focusOutEvent(QFocusEvent *) override { ++focusOuts; }
};

// The SVG is entirely red, so any pixel inside the viewport it is drawn into is red and any pixel
// in a band outside it is not.
QByteArray redSquareSvg()
{
    return QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
                             "<rect width='10' height='10' fill='#ff0000'/></svg>");
}

// Returns null until the box with that text is shown, for example if it has not opened yet.
QMessageBox *visibleMessageBox(const QString &text)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->text() == text)
            return box;
    }
    return nullptr;
}

// A window holding a search line edit with a completer set up like the main window's.
struct SearchField
{
    // Members are built in declaration order (history, completer, window) and destroyed in
    // reverse, so the window and its child edit go before the completer and the model they use.
    explicit SearchField(const QStringList &entries, bool attachCompleter = true)
        : history(entries)
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new SearchCompleter(&window);
        layout->addWidget(edit);
        // With attachCompleter, the edit's history model is also the model the completer filters,
        // so a deletion in the history shows up in the popup.
        edit->setHistoryModel(&history);
        if (attachCompleter) {
            completer.setModel(&history);
            completer.setCaseSensitivity(Qt::CaseInsensitive);
            completer.setCompletionMode(QCompleter::PopupCompletion);
            // Case-insensitive contains matching: typing "alp" offers "Alpha" and "alphabet" but
            // not "notes".
            completer.setFilterMode(Qt::MatchContains);
            completer.setMaxVisibleItems(25);
            edit->setCompleter(&completer);
        }
        window.show();
        // An active window with focus on the edit is needed so key clicks reach the edit and
        // typing can open the completer popup.
        QApplication::setActiveWindow(&window);
        edit->setFocus();
    }

    QAbstractItemView *popup() { return completer.popup(); }

    // The popup's current index belongs to the completion model, so when the list is filtered its
    // row differs from the row in history.
    QString highlighted() { return popup()->currentIndex().data().toString(); }

    // Keys go where Qt sends them: to the popup while it is open.
    void press(Qt::Key key)
    {
        // activePopupWidget is non-null while the completer popup is shown.
        QWidget *popupWidget = QApplication::activePopupWidget();
        QTest::keyClick(popupWidget ? popupWidget : edit, key);
    }

    QStringListModel history;
    QCompleter completer;
    QWidget window;
    SearchCompleter *edit;
};

} // namespace

class tst_SmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void clickableLabelClick_data();
    void clickableLabelClick();
    void clickableLabelHover_data();
    void clickableLabelHover();

    void focusWatcherReports_data();
    void focusWatcherReports();
    void focusWatcherLifetime();

    void svgViewport_data();
    void svgViewport();
    void svgPaintKeepsRatio_data();
    void svgPaintKeepsRatio();

    void tableCornerButton();
    void tableCopySelection_data();
    void tableCopySelection();
    void tableCopyKeys_data();
    void tableCopyKeys();
    void tableCopyWithoutSelection();
    void tableOtherKeysReachView();

    void balanceSpareWidth_data();
    void balanceSpareWidth();
    void balanceWithNothingToFit_data();
    void balanceWithNothingToFit();

    void tablePage_data();
    void tablePage();

    void fadeBelowOneSecondIsModal_data();
    void fadeBelowOneSecondIsModal();
    void fadingBox_data();
    void fadingBox();

    void searchDeleteAfterDown_data();
    void searchDeleteAfterDown();
    void searchDeleteInFilteredPopup();
    void searchDeleteWithoutHighlightEdits_data();
    void searchDeleteWithoutHighlightEdits();
};

void tst_SmallWidgets::clickableLabelClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// Runs once for each of the left, right and middle buttons.
void tst_SmallWidgets::clickableLabelClick()
{
    QFETCH(Qt::MouseButton, button);
    ClickableLabel label(QStringLiteral("Open"));
    QSignalSpy clicked(&label, &ClickableLabel::clicked);
    // The press alone emits nothing; clicked fires on release.
    QTest::mousePress(&label, button);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(&label, button);
    QCOMPARE(clicked.count(), 1);
}

void tst_SmallWidgets::clickableLabelHover_data()
{
    QTest::addColumn<bool>("withText");
    QTest::addColumn<int>("expectedSignals");
    QTest::newRow("with text") << true << 1;
    QTest::newRow("without text") << false << 0;
}

// With text the label reports entering and leaving once each; without text it reports neither.
void tst_SmallWidgets::clickableLabelHover()
{
    QFETCH(bool, withText);
    QFETCH(int, expectedSignals);

    QWidget window;
    window.resize(300, 100);
    auto *label = withText ? new ClickableLabel(QStringLiteral("Recent"), &window) : new ClickableLabel(&window);
    label->setGeometry(0, 0, 100, 50);
    QSignalSpy hovered(label, &ClickableLabel::labelHovered);
    QSignalSpy unhovered(label, &ClickableLabel::labelUnhovered);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Real mouse moves, so Qt itself decides whether hover events are due.
    QWindow *handle = window.windowHandle();
    // Starting outside the label at (250, 80) makes the next move an entry; the second move
    // inside, to (30, 25), must not report hovering again.
    QTest::mouseMove(handle, QPoint(250, 80));
    QTest::mouseMove(handle, QPoint(20, 20));
    QTest::mouseMove(handle, QPoint(30, 25));
    QCOMPARE(hovered.count(), expectedSignals);
    QCOMPARE(unhovered.count(), 0);
    // Moving back out reports leaving exactly once.
    QTest::mouseMove(handle, QPoint(250, 80));
    QCOMPARE(hovered.count(), expectedSignals);
    QCOMPARE(unhovered.count(), expectedSignals);

    // Hover events are consumed, whether or not they report anything.
    QHoverEvent move(QEvent::HoverMove, QPointF(5, 5), QPointF(4, 4));
    // sendEvent returning true means the label accepted the HoverMove; the unchanged count shows
    // that a move inside does not report again.
    QVERIFY(QCoreApplication::sendEvent(label, &move));
    QCOMPARE(hovered.count(), expectedSignals);
}

void tst_SmallWidgets::focusWatcherReports_data()
{
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<QVariantList>("expectedSignals");
    QTest::addColumn<int>("expectedFocusIns");
    QTest::addColumn<int>("expectedFocusOuts");
    // The focusChanged argument is true for focus in and false for focus out.
    QTest::newRow("focus in") << QEvent::FocusIn << QVariantList{true} << 1 << 0;
    QTest::newRow("focus out") << QEvent::FocusOut << QVariantList{false} << 0 << 1;
}

void tst_SmallWidgets::focusWatcherReports()
{
    QFETCH(QEvent::Type, type);
    QFETCH(QVariantList, expectedSignals);
    QFETCH(int, expectedFocusIns);
    QFETCH(int, expectedFocusOuts);

    FocusRecorder watched;
    // The watcher takes the watched widget as its parent, so it is freed with it.
    auto *watcher = new FocusWatcher(&watched);
    QSignalSpy changed(watcher, &FocusWatcher::focusChanged);

    // A synthetic event sent straight to the widget, with no real change of focus.
    QFocusEvent event(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&watched, &event);

    QVariantList received;
    // Takes the first argument of each emission, so the comparison checks both the count and the
    // values.
    for (const QList<QVariant> &arguments : changed)
        received << arguments.first();
    QCOMPARE(received, expectedSignals);
    // The watcher only looks: the watched object still gets the event.
    QCOMPARE(watched.focusIns, expectedFocusIns);
    QCOMPARE(watched.focusOuts, expectedFocusOuts);
}

void tst_SmallWidgets::focusWatcherLifetime()
{
    auto *watched = new QWidget;
    // The QPointer turns null when the watcher is destroyed, proving that it goes with its watched
    // parent.
    QPointer<FocusWatcher> watcher = new FocusWatcher(watched);
    QCOMPARE(watcher->parent(), watched);
    delete watched;
    QVERIFY(watcher.isNull());

    // With nullptr the watcher has no parent and lives on the stack.
    FocusWatcher orphan(nullptr);
    QCOMPARE(orphan.parent(), nullptr);
}

void tst_SmallWidgets::svgViewport_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRect>("expected");
    // The expected rects fill the widget in one dimension and centre the other, both truncated.
    // For "heights truncate", 100/3 gives a height of 33 and (100-33)/2 = 33.5 gives a top of 33.
    // For "widths truncate", 10*1.55 = 15.5 gives a width of 15 and (100-15)/2 = 42.5 gives a left
    // of 42. For "odd band splits down", a height of 50 in 51 gives a top of 0. Zero, negative,
    // NaN and infinite ratios are expected to behave as a ratio of 1.
    QTest::newRow("exact fit") << QSize(200, 100) << 2.0 << QRect(0, 0, 200, 100);
    QTest::newRow("twice as wide: full height, centred") << QSize(200, 100) << 1.0 << QRect(50, 0, 100, 100);
    QTest::newRow("too tall: full width, centred") << QSize(100, 100) << 2.0 << QRect(0, 25, 100, 50);
    QTest::newRow("heights truncate") << QSize(100, 100) << 3.0 << QRect(0, 33, 100, 33);
    QTest::newRow("widths truncate") << QSize(100, 10) << 1.55 << QRect(42, 0, 15, 10);
    QTest::newRow("odd band splits down") << QSize(100, 51) << 2.0 << QRect(0, 0, 100, 50);
    QTest::newRow("empty widget") << QSize(0, 0) << 1.5 << QRect(0, 0, 0, 0);
    QTest::newRow("tiny ratio") << QSize(100, 100) << 1e-300 << QRect(50, 0, 0, 100);
    QTest::newRow("zero ratio is square") << QSize(200, 100) << 0.0 << QRect(50, 0, 100, 100);
    QTest::newRow("negative ratio is square") << QSize(200, 100) << -2.0 << QRect(50, 0, 100, 100);
    QTest::newRow("NaN ratio is square") << QSize(100, 200) << std::numeric_limits<double>::quiet_NaN()
                                         << QRect(0, 50, 100, 100);
    QTest::newRow("infinite ratio is square") << QSize(100, 200) << std::numeric_limits<double>::infinity()
                                              << QRect(0, 50, 100, 100);
}

void tst_SmallWidgets::svgViewport()
{
    QFETCH(QSize, widget);
    QFETCH(double, ratio);
    QFETCH(QRect, expected);
    // viewportFor is static and depends only on the size and the ratio.
    QCOMPARE(QSvgAspect::viewportFor(widget, ratio), expected);
}

void tst_SmallWidgets::svgPaintKeepsRatio_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("band");
    // 200x100 at ratio 1 gives a 100x100 viewport at x 50, so (100, 50) is red and (25, 50) lies
    // in the left band. 100x100 at ratio 2 gives 100x50 at y 25, so y 10 is above it.
    QTest::newRow("bands left and right") << QSize(200, 100) << 1.0 << QPoint(100, 50) << QPoint(25, 50);
    QTest::newRow("bands above and below") << QSize(100, 100) << 2.0 << QPoint(50, 50) << QPoint(50, 10);
    // -1: the ratio is never set.
    QTest::newRow("unset ratio draws square") << QSize(200, 100) << -1.0 << QPoint(60, 50) << QPoint(40, 50);
}

void tst_SmallWidgets::svgPaintKeepsRatio()
{
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, band);

    QSvgAspect svg;
    svg.load(redSquareSvg());
    // Only positive ratios are set, so the -1 row exercises the default: a square from x 50 to
    // 149, with (60, 50) inside and (40, 50) in the band.
    if (ratio > 0)
        svg.setAspectRatio(ratio);
    svg.resize(size);
    // grab renders the widget into a pixmap without showing it.
    const QImage image = svg.grab().toImage();
    QCOMPARE(image.pixelColor(inside), QColor(Qt::red));
    QVERIFY(image.pixelColor(band) != QColor(Qt::red));
}

void tst_SmallWidgets::tableCornerButton()
{
    TableWidget table;
    table.setRowCount(2);
    table.setColumnCount(2);
    table.resize(300, 200);
    // Takes the first QAbstractButton found among the table's descendants, which is expected to be
    // the corner button.
    auto *corner = table.findChild<QAbstractButton *>();
    QVERIFY(corner);
    QCOMPARE(corner->text(), QStringLiteral("         Threads\nIteration"));

    QStyleOptionHeader option;
    option.initFrom(corner);
    option.text = corner->text();
    // The size a header section needs for the two-line text. The vertical header's width and the
    // horizontal header's height must equal it, which gives the corner its size.
    const QSize needed = table.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &table);
    QCOMPARE(table.verticalHeader()->minimumWidth(), needed.width());
    QCOMPARE(table.horizontalHeader()->minimumHeight(), needed.height());

    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // The two lines fit on the button.
    const QSize text = corner->fontMetrics().size(0, corner->text());
    QVERIFY(corner->width() > text.width());
    QVERIFY(corner->height() > text.height());

    // The button looks exactly like a lone header section carrying the text.
    QImage expected(corner->size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    // Divides by 0.0254 metres per inch to turn logical DPI into dots per metre, so text the
    // painter draws on the image is sized as it is on the widget.
    expected.setDotsPerMeterX(qRound(corner->logicalDpiX() / 0.0254));
    expected.setDotsPerMeterY(qRound(corner->logicalDpiY() / 0.0254));
    QStyleOptionHeader drawn;
    drawn.initFrom(corner);
    // Only the enabled and, if present, active states, so the reference shows no hover or pressed
    // look.
    drawn.state = QStyle::State_Enabled | (corner->isActiveWindow() ? QStyle::State_Active : QStyle::State_None);
    drawn.rect = corner->rect();
    drawn.text = corner->text();
    drawn.position = QStyleOptionHeader::OnlyOneSection;
    {
        QPainter painter(&expected);
        corner->style()->drawControl(QStyle::CE_Header, &drawn, &painter, corner);
    }
    QImage painted(corner->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the transparent fill wherever the button
    // paints nothing, the same as in the reference image.
    corner->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(painted, expected);
}

// Fills a 4x3 table with "r<row>c<column>". Cell (2, 0) gets text with quotes and a comma, and
// cell (2, 1) is left with no item.
static void fillTable(TableWidget &table)
{
    table.setRowCount(4);
    table.setColumnCount(3);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            table.setItem(row, column, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
    }
    table.item(2, 0)->setText(QStringLiteral("a \"quoted\", text"));
    // takeItem hands back ownership, so the item is deleted here and the cell stays empty.
    delete table.takeItem(2, 1);
}

// A point's x is the column and its y is the row. Each cell is selected on its own, so the order
// of selection follows the given list.
static void selectCells(TableWidget &table, const QVector<QPoint> &cells)
{
    table.clearSelection();
    for (const QPoint &cell : cells)
        table.selectionModel()->select(table.model()->index(cell.y(), cell.x()), QItemSelectionModel::Select);
}

void tst_SmallWidgets::tableCopySelection_data()
{
    // Cells as (column, row), in the order they are selected.
    QTest::addColumn<QVector<QPoint>>("cells");
    QTest::addColumn<QString>("expected");
    // Expected format: the selected cells of each row are joined by tabs, in column order; rows
    // end with a newline, in row order, whatever order they were selected in. Unselected cells in
    // between are dropped, as r0c1 is here.
    const QString twoRows = QStringLiteral("r0c0\tr0c2\nr3c1\n");
    QTest::newRow("two rows, in order") << QVector<QPoint>{{0, 0}, {2, 0}, {1, 3}} << twoRows;
    QTest::newRow("two rows, backwards") << QVector<QPoint>{{1, 3}, {2, 0}, {0, 0}} << twoRows;
    QTest::newRow("two rows, mixed") << QVector<QPoint>{{2, 0}, {1, 3}, {0, 0}} << twoRows;
    QTest::newRow("single cell") << QVector<QPoint>{{1, 1}} << QStringLiteral("r1c1\n");
    QTest::newRow("whole row") << QVector<QPoint>{{2, 1}, {0, 1}, {1, 1}} << QStringLiteral("r1c0\tr1c1\tr1c2\n");
    QTest::newRow("one column") << QVector<QPoint>{{2, 3}, {2, 0}} << QStringLiteral("r0c2\nr3c2\n");
    // The empty cell becomes an empty field between two tabs, and the quotes and comma are copied
    // as they are.
    QTest::newRow("empty cell and no quoting") << QVector<QPoint>{{1, 2}, {0, 2}, {2, 2}}
                                               << QStringLiteral("a \"quoted\", text\t\tr2c2\n");
}

void tst_SmallWidgets::tableCopySelection()
{
    QFETCH(QVector<QPoint>, cells);
    QFETCH(QString, expected);

    TableWidget table;
    fillTable(table);
    selectCells(table, cells);
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void tst_SmallWidgets::tableCopyKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    // One row for each shortcut the platform binds to Copy.
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Copy))
        QTest::newRow(qPrintable(keys.toString())) << keys;
}

void tst_SmallWidgets::tableCopyKeys()
{
    QFETCH(QKeySequence, keys);

    TableWidget table;
    fillTable(table);
    selectCells(table, {{0, 0}, {1, 0}});
    // Setting the clipboard first means a copy that did nothing leaves "before" rather than text
    // from an earlier row.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The sequence's first key packs the key code and the modifier bits together; the mask splits
    // them for keyClick.
    const int combined = keys[0];
    QTest::keyClick(&table, Qt::Key(combined & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("r0c0\tr0c1\n"));
}

void tst_SmallWidgets::tableCopyWithoutSelection()
{
    TableWidget table;
    fillTable(table);
    table.clearSelection();
    // A current cell without selection: the plain view would copy it.
    table.selectionModel()->setCurrentIndex(table.model()->index(1, 1), QItemSelectionModel::NoUpdate);
    QVERIFY(!table.selectionModel()->hasSelection());
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

void tst_SmallWidgets::tableOtherKeysReachView()
{
    TableWidget table;
    fillTable(table);
    table.setCurrentCell(0, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    // Down moves the current row from 0 to 1 and leaves the clipboard alone, so keys other than
    // copy still get the view's own handling.
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(table.currentRow(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

void tst_SmallWidgets::tablePage_data()
{
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<quint32>("count");
    QTest::addColumn<bool>("goToStart");
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("end");
    // Pages of four rows.
    QTest::newRow("first page") << 0u << 10u << false << 0u << 4u;
    QTest::newRow("middle page") << 4u << 10u << false << 4u << 8u;
    QTest::newRow("last page") << 8u << 10u << false << 8u << 10u;
    QTest::newRow("back to the start") << 8u << 10u << true << 0u << 4u;
    QTest::newRow("offset past the end") << 12u << 10u << false << 6u << 10u;
    QTest::newRow("all on one page") << 0u << 3u << false << 0u << 3u;
    QTest::newRow("no rows") << 3u << 0u << false << 0u << 0u;
}

void tst_SmallWidgets::tablePage()
{
    QFETCH(quint32, offset);
    QFETCH(quint32, count);
    QFETCH(bool, goToStart);
    QFETCH(quint32, first);
    QFETCH(quint32, end);
    // Max_bunch is a global page size. The scope guard restores it even when a QCOMPARE returns
    // early, so other rows and tests see the original value.
    const quint32 pageRows = Max_bunch;
    Max_bunch = 4;
    const auto restore = qScopeGuard([pageRows] { Max_bunch = pageRows; });
    QTableView view;
    view.horizontalHeader()->setSortIndicatorShown(true);

    // The last argument, 40, becomes the views' default row height, as the check below shows.
    const TablePage page = settlePage(&view, offset, count, goToStart, 40);
    QCOMPARE(page.first, first);
    QCOMPARE(page.end, end);
    QCOMPARE(view.verticalHeader()->defaultSectionSize(), 40);
    // Going back to the start hides the sort indicator; otherwise it stays shown.
    QCOMPARE(view.horizontalHeader()->isSortIndicatorShown(), !goToStart);

    QAction toFirst, toPrevious, toNext, toLast;
    // First and previous are enabled only when the page starts after row 0; next and last only
    // when it ends before count.
    enablePaging({&toFirst, &toPrevious, &toNext, &toLast}, page, count);
    QCOMPARE(toFirst.isEnabled(), first > 0);
    QCOMPARE(toPrevious.isEnabled(), first > 0);
    QCOMPARE(toNext.isEnabled(), end < count);
    QCOMPARE(toLast.isEnabled(), end < count);
}

void tst_SmallWidgets::balanceSpareWidth_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<bool>("spareWidth");
    QTest::newRow("narrow contents") << 3 << 3 << true;
    QTest::newRow("one column") << 1 << 3 << true;
    QTest::newRow("contents wider than the view") << 3 << 60 << false;
}

void tst_SmallWidgets::balanceSpareWidth()
{
    QFETCH(int, columns);
    QFETCH(int, textLength);
    QFETCH(bool, spareWidth);

    QStandardItemModel model(4, columns);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < columns; ++column)
            model.setItem(row, column, new QStandardItem(QString(textLength + row + column, QLatin1Char('x'))));
    }
    QTableView view;
    view.setModel(&model);
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.horizontalHeader();

    // What the contents alone need.
    header->setStretchLastSection(false);
    view.resizeColumnsToContents();
    QVector<int> contents;
    int contentsTotal = 0;
    for (int column = 0; column < columns; ++column) {
        contents << header->sectionSize(column);
        contentsTotal += contents.last();
    }
    const int available = view.viewport()->width();
    // Shrinking every column to 20 first means the widths checked later come from the balancer,
    // not from the measurement.
    for (int column = 0; column < columns; ++column)
        header->resizeSection(column, 20);

    balanceColumns balancer(&view);
    // balanced stays false until the deferred work runs. balanceColumnsLater returns before doing
    // it, and QTRY_VERIFY spins the event loop until it is done.
    QVERIFY(!balancer.balanced);
    balanceColumnsLater(&balancer);
    QVERIFY(!balancer.balanced);
    QTRY_VERIFY(balancer.balanced);

    QVERIFY(header->stretchLastSection());
    // The spare width is shared out evenly and clamped at 0. For example, a 580-pixel viewport
    // with contents totalling 100 gives each of 3 columns 160 more; contents wider than the view
    // give 0.
    const int share = std::max(0, (available - contentsTotal) / columns);
    QCOMPARE(share > 0, spareWidth);
    const int last = columns - 1;
    for (int column = 0; column < last; ++column)
        QCOMPARE(header->sectionSize(column), contents.at(column) + share);
    // The last column, still stretched, keeps the rest.
    if (spareWidth)
        QCOMPARE(header->length(), available);
    // The last column keeps at least its share, plus any remainder of the division.
    QVERIFY(header->sectionSize(last) >= contents.at(last) + share);
}

void tst_SmallWidgets::balanceWithNothingToFit_data()
{
    QTest::addColumn<int>("columns");
    QTest::newRow("no columns") << 0;
    QTest::newRow("columns without rows") << 3;
}

void tst_SmallWidgets::balanceWithNothingToFit()
{
    QFETCH(int, columns);
    QStandardItemModel model(0, columns);
    QTableView view;
    view.setModel(&model);
    balanceColumns balancer(&view);
    balanceColumnsLater(&balancer);
    // One pass of pending events; with no rows the balancer still does not report itself balanced.
    QCoreApplication::processEvents();
    QVERIFY(!balancer.balanced);
}

void tst_SmallWidgets::fadeBelowOneSecondIsModal_data()
{
    QTest::addColumn<int>("seconds");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -3;
}

void tst_SmallWidgets::fadeBelowOneSecondIsModal()
{
    QFETCH(int, seconds);

    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton *> buttons;
    // Records what the box shows, then clicks OK. Any other modal widget is closed, so the
    // constructor cannot hang on it.
    ModalAnswerer answerer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons();
        box->button(QMessageBox::Ok)->click();
    });
    // Nothing here deletes the FadeAnimation; the QPointer shows it going once the box has been
    // answered.
    QPointer<FadeAnimation> fade =
        new FadeAnimation(QStringLiteral("Saved"), QStringLiteral("Catalogue saved."), seconds, QEasingCurve::InExpo);

    // The constructor returned only once the box was answered.
    QCOMPARE(answerer.answered, 1);
    QCOMPARE(title, QStringLiteral("Saved"));
    QCOMPARE(text, QStringLiteral("Catalogue saved."));
    QCOMPARE(icon, QMessageBox::Information);
    // OK is the only button.
    QCOMPARE(buttons.size(), 1);
    QTRY_VERIFY(fade.isNull());
}

void tst_SmallWidgets::fadingBox_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("pressOk");
    QTest::newRow("fades out over one second") << 1 << false;
    QTest::newRow("OK closes it at once") << 60 << true;
}

void tst_SmallWidgets::fadingBox()
{
    QFETCH(int, seconds);
    QFETCH(bool, pressOk);

    const QString text = QStringLiteral("Names copied.");
    // Made before the FadeAnimation so its animations run on the stepped clock.
    SteppedAnimationTime time;
    QPointer<FadeAnimation> fade = new FadeAnimation(QStringLiteral("Complete"), text, seconds, QEasingCurve::InExpo);
    QPointer<QMessageBox> box = visibleMessageBox(text);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Complete"));
    // The box is non-modal, so it stays open without blocking and activeModalWidget stays null.
    QVERIFY(!box->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(box->windowOpacity(), 1.0);
    // The FadeAnimation widget itself stays hidden; only the box shows.
    QVERIFY(fade->isHidden());

    // The fade begins from the event loop.
    QTRY_VERIFY(time.isRunning());
    // 300 ms into the fade, with the box still shown. Its opacity is kept for the check at the
    // end.
    time.step(300);
    QVERIFY(box && box->isVisible());
    const qreal opacityMeanwhile = box->windowOpacity();
    // In the OK row the fade lasts 60 s, so OK closes the box long before the fade would end.
    if (pressOk)
        box->button(QMessageBox::Ok)->click();
    else
        time.step(seconds * 1000 - 300);
    // Box, animation and note are all freed once the box has closed.
    QTRY_VERIFY(box.isNull());
    QTRY_VERIFY(fade.isNull());
    if (!pressOk)
        QVERIFY(opacityMeanwhile < 1.0);
}

void tst_SmallWidgets::searchDeleteAfterDown_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("highlight");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("highlightedAfter");
    const QStringList four{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"),
                           QStringLiteral("delta")};
    // After a deletion the entry below moves up and is highlighted. Deleting the last entry
    // highlights the one above it, and deleting the only entry closes the popup.
    QTest::newRow("first entry") << four << 0 << QStringList{QStringLiteral("beta"), QStringLiteral("gamma"),
                                                            QStringLiteral("delta")}
                                 << QStringLiteral("beta");
    QTest::newRow("middle entry") << four << 1
                                  << QStringList{QStringLiteral("alpha"), QStringLiteral("gamma"),
                                                 QStringLiteral("delta")}
                                  << QStringLiteral("gamma");
    QTest::newRow("last entry") << four << 3
                                << QStringList{QStringLiteral("alpha"), QStringLiteral("beta"),
                                               QStringLiteral("gamma")}
                                << QStringLiteral("gamma");
    QTest::newRow("only entry") << QStringList{QStringLiteral("alpha")} << 0 << QStringList() << QString();
}

void tst_SmallWidgets::searchDeleteAfterDown()
{
    QFETCH(QStringList, entries);
    QFETCH(int, highlight);
    QFETCH(QStringList, remaining);
    QFETCH(QString, highlightedAfter);

    SearchField field(entries);
    QVERIFY(QTest::qWaitForWindowActive(&field.window));
    field.edit->setText(QStringLiteral("zzz"));

    // Down opens the whole history, whatever the line holds.
    field.press(Qt::Key_Down);
    QVERIFY(field.popup()->isVisible());
    QCOMPARE(field.popup()->model()->rowCount(), entries.size());
    // The loop runs highlight+1 times: the first Down highlights row 0 and each further Down moves
    // one row. For highlight 1, two presses reach "beta".
    for (int i = 0; i <= highlight; ++i)
        field.press(Qt::Key_Down);
    QCOMPARE(field.highlighted(), entries.at(highlight));

    // While the popup is open, press sends Delete to the popup.
    field.press(Qt::Key_Delete);
    QCOMPARE(field.history.stringList(), remaining);
    QCOMPARE(field.popup()->isVisible(), !remaining.isEmpty());
    if (!remaining.isEmpty()) {
        QCOMPARE(field.popup()->model()->rowCount(), remaining.size());
        QCOMPARE(field.highlighted(), highlightedAfter);
    }
}

void tst_SmallWidgets::searchDeleteInFilteredPopup()
{
    SearchField field({QStringLiteral("notes"), QStringLiteral("Alpha"), QStringLiteral("beta"),
                       QStringLiteral("alphabet")});
    QVERIFY(QTest::qWaitForWindowActive(&field.window));

    QTest::keyClicks(field.edit, QStringLiteral("alp"));
    QVERIFY(field.popup()->isVisible());
    // Only "Alpha" (history row 1) and "alphabet" (history row 3) contain "alp" when case is
    // ignored.
    QCOMPARE(field.popup()->model()->rowCount(), 2);
    field.press(Qt::Key_Down);
    field.press(Qt::Key_Down);
    QCOMPARE(field.highlighted(), QStringLiteral("alphabet"));

    // Popup row 1 is history row 3: the highlighted entry goes, not "Alpha".
    field.press(Qt::Key_Delete);
    QCOMPARE(field.history.stringList(),
             (QStringList{QStringLiteral("notes"), QStringLiteral("Alpha"), QStringLiteral("beta")}));
    QVERIFY(field.popup()->isVisible());
    QCOMPARE(field.popup()->model()->rowCount(), 1);
    QCOMPARE(field.highlighted(), QStringLiteral("Alpha"));
}

void tst_SmallWidgets::searchDeleteWithoutHighlightEdits_data()
{
    QTest::addColumn<bool>("attachCompleter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<Qt::Key>>("keys");
    // In every row Delete must edit the line as usual. Here setText does not open the popup, while
    // keyClicks types, which lets the completer open it.
    QTest::newRow("no completer") << false << QString() << QList<Qt::Key>();
    QTest::newRow("popup never opened") << true << QString() << QList<Qt::Key>();
    QTest::newRow("popup open, nothing highlighted") << true << QStringLiteral("ab") << QList<Qt::Key>();
    QTest::newRow("popup closed after highlighting") << true << QStringLiteral("ab")
                                                     << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Escape};
}

void tst_SmallWidgets::searchDeleteWithoutHighlightEdits()
{
    QFETCH(bool, attachCompleter);
    QFETCH(QString, typed);
    QFETCH(QList<Qt::Key>, keys);

    const QStringList entries{QStringLiteral("abc"), QStringLiteral("abd")};
    SearchField field(entries, attachCompleter);
    QVERIFY(QTest::qWaitForWindowActive(&field.window));
    if (typed.isEmpty())
        field.edit->setText(QStringLiteral("ab"));
    else
        QTest::keyClicks(field.edit, typed);
    // Down then Escape highlights an entry and closes the popup again.
    for (Qt::Key key : keys)
        field.press(key);
    const QString before = field.edit->text();
    // With the cursor at 0, Delete removes the first character, so "ab" becomes "b".
    field.edit->setCursorPosition(0);

    field.press(Qt::Key_Delete);
    QCOMPARE(field.edit->text(), before.mid(1));
    // The history is left as it was.
    QCOMPARE(field.history.stringList(), entries);
}

QTEST_MAIN(tst_SmallWidgets)
#include "tst_smallWidgets.moc"
