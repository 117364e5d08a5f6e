// The table designer and its preview, built alone: the form filled from the
// active design, the presets, spans kept inside the grid, cells claimed twice
// in red, Save and Restore of the stored design, keys and closing; and on the
// main window, its command and the file table rebuilt on Accept.

#include "../catalog/catalogBuilder.h"
#include "aloneWindows.h"
#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "app/startUp.h"
#include "catalog/options/followedValue.h"
#include "catalog/store/programCatalogue.h"
#include "designFixtures.h"
#include "options/tableDesignDialog.h"
#include "options/tablePreview.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "ui_tableDesignDialog.h"
#include "ui_tablePreview.h"
#include "widgets/balanceColumns.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Display names indexed by field number, the same index describeShown reads from the design, so
// the order must follow the design's fields and hold exactly DisplayFieldCount entries.
const char *const fieldNames[DisplayFieldCount] = {"Filename", "Extension", "Volume",  "Subdirectory", "Archive",
                                                   "Size",     "Timestamp", "Category", "Comment",     "Extra info"};
// Indexed by alignmentToJustification, in the same order as the form's justification combo boxes
// and the stored values: 0 left, 1 center, 2 right.
const char *const justifications[] = {"left", "center", "right"};

// Returned by reference, so every call sees the design as it stands at that moment, including
// changes made by Accept or useDesign after an earlier call.
const TableDesign &designInForce()
{
    return testSettings().tableDesign.value();
}

// Each shown field as "name row,column widthxheight justification", 1-based as in the form.
QStringList describeShown(const DesignFields &design)
{
    // Entries come in field order, not in order of place, so expected lists also follow field
    // order. For example, Volume is listed before Size even when it sits further right.
    QStringList shown;
    for (int i = 0; i < DisplayFieldCount; ++i) {
        const TableDesignField &field = design[i];
        // Hidden fields are left out entirely. A design with nothing shown gives an empty list,
        // whatever places its hidden fields keep.
        if (field.enabled)
            shown << QStringLiteral("%1 %2,%3 %4x%5 %6")
                         .arg(QLatin1String(fieldNames[i]))
                         .arg(field.row + 1)
                         .arg(field.column + 1)
                         .arg(field.width)
                         .arg(field.height)
                         .arg(QLatin1String(justifications[alignmentToJustification(field.alignment)]));
    }
    return shown;
}

// The preview's cells, row by row, "-" for an empty one; red cells in brackets.
QStringList previewCells(TablePreview *preview)
{
    // Every field covered by a span has its name written into each covered cell, so a two-wide
    // Filename reads "Filename|Filename".
    const QTableWidget *table = preview->form()->tableWidget_preview;
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            // A cell no field claims has no item at all, which is what the "-" marks.
            if (!item) {
                cells << QStringLiteral("-");
                continue;
            }
            // Two names sharing a cell are joined by a newline in the preview; '+' keeps each row
            // on one line for comparison.
            const QString text = item->text().replace(QLatin1Char('\n'), QLatin1Char('+'));
            // Only a pure red background counts as a clash. The ordinary field colour checked in
            // opensWithTheActiveDesign is not bracketed.
            cells << (item->background().color() == Qt::red ? QLatin1Char('[') + text + QLatin1Char(']') : text);
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

template <typename Widget>
Widget *fieldChild(TableDesignDialog *designer, const char *stem, int field)
{
    // The form's widgets carry a two-digit field number, so field 8 with stem "spinBox_col_" finds
    // "spinBox_col_08". A wrong stem yields null, and callers dereference it at once.
    const QString number = QStringLiteral("%1").arg(field, 2, 10, QLatin1Char('0'));
    return designer->findChild<Widget *>(QLatin1String(stem) + number);
}

// Shows a field at a place of the form, 1-based, as a user would set it.
void showField(TableDesignDialog *designer, int field, int row, int column, int width = 1, int height = 1)
{
    // The check box goes first so the field is shown before its place is set. Row and column then
    // precede the spans, because the designer shrinks a span to fit from where the field already
    // sits. Callers read the outcome back through formDesign rather than assuming the values they
    // asked for.
    fieldChild<QCheckBox>(designer, "checkBox_", field)->setChecked(true);
    fieldChild<QSpinBox>(designer, "spinBox_row_", field)->setValue(row);
    fieldChild<QSpinBox>(designer, "spinBox_col_", field)->setValue(column);
    fieldChild<QSpinBox>(designer, "spinBox_width_", field)->setValue(width);
    fieldChild<QSpinBox>(designer, "spinBox_height_", field)->setValue(height);
}

void hideAll(TableDesignDialog *designer)
{
    // Unchecks every check box in the designer. Afterwards the preview has no columns, as
    // unsoundDesignsAreRefused checks.
    for (QCheckBox *box : designer->findChildren<QCheckBox *>())
        box->setChecked(false);
}

// Stores a design as the designer's Save does: 1-based places and justifications.
void storeDesign(const QList<QList<int>> &elements)
{
    // Writes exactly DisplayFieldCount elements whatever the list's length. Missing elements
    // become a hidden field at 1,1 1x1 left. Note the element order enabled, row, column, height,
    // width, justification: height comes before width, unlike showField. So {1, 2, 2, 1, 1, 0} is
    // Filename shown at row 2, column 2, 1x1, left.
    ScopedSettings settings(SettingsScope::Application);
    settings.beginWriteArray(QStringLiteral("TableFormat"), DisplayFieldCount);
    for (int i = 0; i < DisplayFieldCount; ++i) {
        settings.setArrayIndex(i);
        const QList<int> values = i < elements.size() ? elements[i] : QList<int>{0, 1, 1, 1, 1, 0};
        settings.setValue(QStringLiteral("enabled"), values[0] != 0);
        settings.setValue(QStringLiteral("row"), values[1]);
        settings.setValue(QStringLiteral("column"), values[2]);
        settings.setValue(QStringLiteral("height"), values[3]);
        settings.setValue(QStringLiteral("width"), values[4]);
        settings.setValue(QStringLiteral("justification"), values[5]);
    }
    settings.endArray();
}

QStringList storedDesign()
{
    // Each element becomes its six values joined by spaces in the same key order storeDesign uses.
    // A boolean reads as "true" or "false", so Filename shown at 1,1 1x1 left is "true 1 1 1 1 0".
    // When nothing was written the array has size 0 and the list is empty.
    ScopedSettings settings(SettingsScope::Application);
    QStringList elements;
    const int size = settings.beginReadArray(QStringLiteral("TableFormat"));
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        QStringList values;
        for (const char *key : {"enabled", "row", "column", "height", "width", "justification"})
            values << settings.value(QLatin1String(key)).toString();
        elements << values.join(QLatin1Char(' '));
    }
    settings.endArray();
    return elements;
}

bool hasGeometry(const char *stem)
{
    // A window's place counts as stored only when both its position and its size are present under
    // the stem.
    const ScopedSettings settings(SettingsScope::Geometry);
    return settings.contains(QLatin1String(stem) + QStringLiteral("Pos"))
           && settings.contains(QLatin1String(stem) + QStringLiteral("Size"));
}

void deleteClosedWindows()
{
    // Windows closed with deferred deletion are only destroyed here. QPointer guards become null
    // only after this call, which is why each check on them follows it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs a check when a designer is first shown, which happens while it is built.
class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(std::function<void()> check)
        : onShow(std::move(check))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TableDesignDialog *>(watched) && onShow) {
            onShow();
            onShow = nullptr;
        }
        return false;
    }

private:
    std::function<void()> onShow;
};

// Counts the changes of the design in force, which the file table follows.
class DesignChanges
{
public:
    // Members are initialised in declaration order, so changes is already zero before the follower
    // exists and can call back. In reverse, the follower is destroyed first, so no callback
    // reaches a dead counter.
    DesignChanges()
        : follower(followChanges({&testSettings().tableDesign}, [this] { ++changes; }))
    {
    }
    int count() const { return changes; }

private:
    int changes = 0;
    ChangeFollower follower;
};

// The exact text hasMessage compares against, two spaces after the first sentence included.
const QString problemText = QStringLiteral(
    "Table design has problems.  Any red cells indicate more than one value is assigned to the cell.");

} // namespace

// Each slot is one case, run between init and cleanup with fresh settings, a fresh catalogue and a
// fresh host. Rows of a _data slot run the same case once per row.
class tst_TableDesigner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithTheActiveDesign();
    void commandOpensTheDesigner();
    void presets_data();
    void presets();
    void presetsKeepHiddenColumns();
    void spansShrinkIntoTheGrid_data();
    void spansShrinkIntoTheGrid();
    void overlapIsMarkedRed();
    void unsoundDesignsAreRefused_data();
    void unsoundDesignsAreRefused();
    void acceptRebuildsTheFileTable();
    void fileTableFollowsTheDesignInForce();
    void cancelKeepsTheActiveDesign();
    void saveWritesTheForm();
    void saveOfAnInconsistentDesignAsks_data();
    void saveOfAnInconsistentDesignAsks();
    void restoreFillsTheForm();
    void restoreWithoutStoredDesign();
    void labelsToggleTheirFields();
    void keysGoToTheFileTable_data();
    void keysGoToTheFileTable();
    void previewClosesOnlyWithTheDesigner();

private:
    TableDesignDialog *openDesigner();
    TableDesignDialog *showAlone();
    void openWindow();

    // Collects the messages the code under test shows, in messages, and hands out scripted replies
    // to its questions from answers.
    std::unique_ptr<ScriptedHost> host;
    // Only for the cases about the main window's response.
    std::unique_ptr<MainWindow> window;
    // Keeps the windows shown without a parent, so cleanup can close whatever a case leaves open.
    AloneWindows dialogs;
};

void tst_TableDesigner::initTestCase()
{
    // Refuses to run against real settings, since every case removes the settings file and writes
    // new values.
    QVERIFY(settingsArePrivate());
    Q_INIT_RESOURCE(resources);
    // Closing the designer or its preview must not end the test run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_TableDesigner::init()
{
    // The settings file goes before loadStartSettings, so every case begins from the start design
    // and no stored TableFormat array, which is what storedDesign().isEmpty() relies on.
    removeSettingsFile();
    catalogBuilder::resetWithSmallCapacities();
    host = std::make_unique<ScriptedHost>();
    loadStartSettings(testSettings());
}

void tst_TableDesigner::cleanup()
{
    // Windows shown alone are closed first, then the main window is destroyed before the host it
    // may report to. The catalogue database is cleared last.
    dialogs.closeAll();
    window.reset();
    host.reset();
    clearDatabase(catalogue);
}

// With three files shown in its table.
void tst_TableDesigner::openWindow()
{
    using namespace catalogBuilder;
    // Builds a catalogue with one volume, "Disk", holding three files, then shows everything so
    // the file table lists one record per file, as selectionCount reports.
    start(32, 4, 2);
    beginVolume(QStringLiteral("Disk"));
    for (const char *name : {"a.txt", "b.doc", "c.png"})
        addFile(QString::fromLatin1(name));
    endVolume();
    window = std::make_unique<StartedWindow>(catalogue);
    window->document().showAll(true);
    window->slot_updateDisplay(true);
}

// Without an opener to parent it, the preview is a window of its own, kept
// and closed with the designer.
TableDesignDialog *tst_TableDesigner::showAlone()
{
    // With no parent the designer has no opener, so the preview stands as a separate top-level
    // window. It is registered on its own so cleanup also closes it if a case leaves it open.
    auto *designer = dialogs.show(new TableDesignDialog(nullptr, testSettings().tableDesign));
    dialogs.show(designer->preview());
    return designer;
}

// Opened by the main window where a case has one; otherwise alone.
TableDesignDialog *tst_TableDesigner::openDesigner()
{
    // A case that calls openWindow gets the designer opened by the main window; every other case
    // gets a designer shown alone.
    TableDesignDialog *designer = window ? window->openTableDesigner() : showAlone();
    // The preview's table model is checked through every drawing of a case.
    new QAbstractItemModelTester(designer->preview()->form()->tableWidget_preview->model(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, designer->preview());
    return designer;
}

void tst_TableDesigner::opensWithTheActiveDesign()
{
    // The braces give field, row, column, height and width (0-based places), then an optional
    // alignment. So {FilenameField, 0, 0, 1, 2} is one row high and two columns wide, read back as
    // "Filename 1,1 2x1 left".
    useDesign(testSettings().tableDesign, {{FilenameField, 0, 0, 1, 2}, {SizeField, 1, 0, 1, 1, Qt::AlignRight | Qt::AlignVCenter},
               {CommentField, 1, 1, 1, 1, Qt::AlignHCenter | Qt::AlignVCenter}});
    TableDesignDialog *designer = openDesigner();
    QVERIFY(designer->isVisible());
    QVERIFY(designer->preview()->isVisible());
    QCOMPARE(designer->windowTitle(), QStringLiteral("Kestrava Table Designer"));
    QCOMPARE(designer->preview()->windowTitle(), QStringLiteral("Kestrava Table Design Preview"));
    QCOMPARE(describeShown(designer->formDesign()),
             names({"Filename 1,1 2x1 left", "Size 2,1 1x1 right", "Comment 2,2 1x1 center"}));
    // The justification combo boxes hold the three choices, Center at index 1, matching the
    // justifications table.
    QCOMPARE(designer->form()->comboBox_just_00->count(), 3);
    QCOMPARE(designer->form()->comboBox_just_09->itemText(1), QStringLiteral("Center"));
    // Two rows, two columns: Filename fills the first row, Size and Comment share the second.
    QCOMPARE(previewCells(designer->preview()), names({"Filename|Filename", "Size|Comment"}));
    const QTableWidgetItem *size = designer->preview()->form()->tableWidget_preview->item(1, 0);
    QCOMPARE(size->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    // Only Size has a right alignment, and the shown cell keeps it together with the usual field
    // colour.
    QCOMPARE(size->background().color(), QColor(255, 204, 153));
}

void tst_TableDesigner::commandOpensTheDesigner()
{
    openWindow();
    const QList<QAction *> actions = window->actionsOf(Command::TableDesigner);
    // The command reaches the designer through two actions, and both must follow the same
    // enabling.
    QCOMPARE(actions.size(), 2);
    for (QAction *action : actions)
        QVERIFY(action->isEnabled());
    // While the designer is built, a second one cannot be asked for.
    QList<bool> enabledWhileBuilt;
    // The check runs at the designer's first Show, which happens inside trigger(), so it captures
    // both actions while the designer is still being built.
    ShowWatcher watcher([&] {
        for (QAction *action : actions)
            enabledWhileBuilt << action->isEnabled();
    });
    actions.last()->trigger();
    // Both actions are disabled during building, so a second trigger could not open a second
    // designer.
    QCOMPARE(enabledWhileBuilt, (QList<bool>{false, false}));
    const auto designers = window->findChildren<TableDesignDialog *>();
    QCOMPARE(designers.size(), 1);
    QCOMPARE(window->findChildren<TablePreview *>().size(), 1);
    // Both belong to the main window.
    QCOMPARE(designers.first()->parentWidget(), window.get());
    QCOMPARE(designers.first()->preview()->parentWidget(), window.get());
    // Once the designer is built, both actions are enabled again.
    for (QAction *action : actions)
        QVERIFY(action->isEnabled());
}

void tst_TableDesigner::presets_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("cells");

    // Each row names a preset button by object name, then the expected form and preview. A
    // misnamed button makes findChild return null.
    QTest::newRow("simple") << QStringLiteral("pushButton_simple")
                            << names({"Filename 1,1 1x1 left", "Size 1,2 1x1 right", "Timestamp 1,3 1x1 center"})
                            << names({"Filename|Size|Timestamp"});
    QTest::newRow("simple with volume and path")
        << QStringLiteral("pushButton_simple_pv")
        << names({"Filename 1,1 1x1 left", "Volume 1,4 1x1 left", "Subdirectory 1,5 1x1 left",
                        "Size 1,2 1x1 right", "Timestamp 1,3 1x1 center"})
        << names({"Filename|Size|Timestamp|Volume|Subdirectory"});
    QTest::newRow("complete, one row")
        << QStringLiteral("pushButton_complete_1r")
        << names({"Filename 1,1 1x1 left", "Extension 1,2 1x1 left", "Volume 1,3 1x1 left",
                        "Subdirectory 1,4 1x1 left", "Archive 1,5 1x1 left", "Size 1,6 1x1 right",
                        "Timestamp 1,7 1x1 center", "Category 1,8 1x1 left", "Comment 1,9 1x1 left",
                        "Extra info 1,10 1x1 left"})
        << names({"Filename|Extension|Volume|Subdirectory|Archive|Size|Timestamp|Category|Comment|Extra info"});
    QTest::newRow("complete, two rows")
        << QStringLiteral("pushButton_complete_2r")
        << names({"Filename 1,1 1x1 left", "Extension 1,2 1x1 left", "Volume 1,5 1x1 left",
                        "Subdirectory 2,3 1x1 left", "Archive 2,4 1x1 left", "Size 1,3 1x1 right",
                        "Timestamp 1,4 1x1 center", "Category 2,2 1x1 left", "Comment 2,5 1x1 left",
                        "Extra info 2,1 1x1 left"})
        << names({"Filename|Extension|Size|Timestamp|Volume", "Extra info|Category|Subdirectory|Archive|Comment"});
}

void tst_TableDesigner::presets()
{
    QFETCH(QString, button);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, cells);

    // Wide spans and two rows first, so that the preset has everything to reset.
    useDesign(testSettings().tableDesign, {{FilenameField, 1, 0, 3, 4}, {ArchiveField, 0, 4, 1, 6, Qt::AlignRight | Qt::AlignVCenter}});
    TableDesignDialog *designer = openDesigner();
    designer->findChild<QPushButton *>(button)->click();
    QCOMPARE(describeShown(designer->formDesign()), shown);
    QCOMPARE(previewCells(designer->preview()), cells);
}

void tst_TableDesigner::presetsKeepHiddenColumns()
{
    TableDesignDialog *designer = openDesigner();
    // The two-row preset first moves every field; the simple preset then hides all but three.
    designer->form()->pushButton_complete_2r->click();
    designer->form()->pushButton_simple->click();
    const DesignFields form = designer->formDesign();
    QCOMPARE(describeShown(form),
             names({"Filename 1,1 1x1 left", "Size 1,2 1x1 right", "Timestamp 1,3 1x1 center"}));
    // Hidden fields are back in row 1 but keep the columns the two-row preset gave them.
    QCOMPARE(form[CommentField].column, 4);
    QCOMPARE(form[CommentField].row, 0);
    QCOMPARE(form[ExtraInfoField].column, 0);
}

void tst_TableDesigner::spansShrinkIntoTheGrid_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("fitted");

    // The form's grid is 10 columns by 4 rows. Column 9 with width 4 keeps only columns 9 and 10,
    // so width 2. Row 3 with height 4 keeps rows 3 and 4, so height 2. At the last row and column
    // a span shrinks to 1x1, while 1,1 10x4 fills the grid exactly and stays.
    QTest::newRow("too wide") << 1 << 9 << 4 << 1 << QStringLiteral("Comment 1,9 2x1 left");
    QTest::newRow("too high") << 3 << 1 << 1 << 4 << QStringLiteral("Comment 3,1 1x2 left");
    QTest::newRow("both") << 4 << 10 << 10 << 4 << QStringLiteral("Comment 4,10 1x1 left");
    QTest::newRow("whole grid") << 1 << 1 << 10 << 4 << QStringLiteral("Comment 1,1 10x4 left");
}

void tst_TableDesigner::spansShrinkIntoTheGrid()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, fitted);

    TableDesignDialog *designer = openDesigner();
    // Hiding everything first leaves Comment alone, so only the fit to the grid is tested, not a
    // clash.
    hideAll(designer);
    showField(designer, CommentField, row, column, width, height);
    QCOMPARE(describeShown(designer->formDesign()), QStringList{fitted});
    QVERIFY(tableDesignIsValid(designer->formDesign()));
}

void tst_TableDesigner::overlapIsMarkedRed()
{
    TableDesignDialog *designer = openDesigner();
    // After the simple preset, Comment at 1,2 lands on Size's cell. Its justification is set to
    // left while Size is right.
    designer->form()->pushButton_simple->click();
    showField(designer, CommentField, 1, 2);
    designer->form()->comboBox_just_08->setCurrentIndex(0);
    QCOMPARE(previewCells(designer->preview()), names({"Filename|[Size+Comment]|Timestamp"}));
    const QTableWidgetItem *both = designer->preview()->form()->tableWidget_preview->item(0, 1);
    QCOMPARE(both->text(), QStringLiteral("Size\nComment"));
    // The shared cell is centered even though neither field asks for that.
    QCOMPARE(both->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    // A span over other fields marks every shared cell.
    showField(designer, CommentField, 1, 1, 3);
    QCOMPARE(previewCells(designer->preview()),
             names({"[Filename+Comment]|[Size+Comment]|[Timestamp+Comment]"}));
    // Moved to row 2, nothing is shared any more. The red goes, and the preview grows a second row
    // filled by Comment.
    showField(designer, CommentField, 2, 1, 3);
    QCOMPARE(previewCells(designer->preview()), names({"Filename|Size|Timestamp", "Comment|Comment|Comment"}));
}

void tst_TableDesigner::unsoundDesignsAreRefused_data()
{
    QTest::addColumn<bool>("overlap");
    QTest::newRow("two fields in one cell") << true;
    QTest::newRow("no field shown") << false;
}

void tst_TableDesigner::unsoundDesignsAreRefused()
{
    QFETCH(bool, overlap);

    // The active design is copied before the designer opens, so later changes to it would show
    // against this copy.
    const DesignFields active = designInForce().fields();
    const DesignChanges changes;
    TableDesignDialog *designer = openDesigner();
    QPointer<TableDesignDialog> guard(designer);
    if (overlap) {
        // The start design has Filename at 1,1, so Comment at 1,1 makes two fields claim one cell.
        showField(designer, CommentField, 1, 1);
    } else {
        hideAll(designer);
        QCOMPARE(designer->preview()->form()->tableWidget_preview->columnCount(), 0);
    }
    // Accept of either unsound design shows the one error, keeps the designer open and alive, and
    // neither changes the design in force nor notifies its followers.
    designer->form()->pushButton_accept->click();
    deleteClosedWindows();
    QVERIFY(guard);
    QVERIFY(designer->isVisible());
    QCOMPARE(host->messages.size(), 1);
    QVERIFY(hasMessage(host->messages, QStringLiteral("Error"), problemText));
    QCOMPARE(describeShown(designInForce().fields()), describeShown(active));
    QCOMPARE(changes.count(), 0);
}

void tst_TableDesigner::acceptRebuildsTheFileTable()
{
    // With the main window open, openDesigner opens the designer through it, so Accept reaches the
    // file table.
    openWindow();
    TableDesignDialog *designer = openDesigner();
    QPointer<TableDesignDialog> guard(designer);
    QPointer<TablePreview> preview(designer->preview());
    designer->form()->pushButton_complete_2r->click();
    designer->form()->comboBox_just_00->setCurrentIndex(2);
    // Set beforehand so the assertion after Accept shows the rebuild cleared it.
    fileTable(*window).columnBalancer().balanced = true;
    designer->form()->pushButton_accept->click();

    QCOMPARE(describeShown(designInForce().fields()),
             names({"Filename 1,1 1x1 right", "Extension 1,2 1x1 left", "Volume 1,5 1x1 left",
                          "Subdirectory 2,3 1x1 left", "Archive 2,4 1x1 left", "Size 1,3 1x1 right",
                          "Timestamp 1,4 1x1 center", "Category 2,2 1x1 left", "Comment 2,5 1x1 left",
                          "Extra info 2,1 1x1 left"}));
    QCOMPARE(designInForce()[FilenameField].name, QStringLiteral("Filename"));
    // Rows and columns count the grid in use, not the form's 4 by 10: the two-row preset uses 2
    // rows and 5 columns. The cell queries are 0-based, so Volume at 1,5 matches (0, 4).
    QCOMPARE(designInForce().rows(), 2);
    QCOMPARE(designInForce().columns(), 5);
    QVERIFY(designInForce().volumeCell().matches(0, 4));
    QVERIFY(designInForce().categoryCell().matches(1, 1));
    QVERIFY(designInForce().commentCell().matches(1, 4));
    QVERIFY(designInForce().extraInfoCell().matches(1, 0));

    // The file table follows: two rows per record, the new headers, its columns balanced anew.
    FileTableModel *model = fileTable(*window).model();
    QCOMPARE(model->columnCount(), 5);
    // Each selected record takes one model row per design row, so two rows per file.
    QCOMPARE(model->rowCount(), 2 * int(window->document().catalogue().selectionCount));
    // A column's header joins, top to bottom, the names of the fields placed in it: column 1 holds
    // Filename above Extra info.
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Filename\nExtra info"));
    QCOMPARE(model->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Volume\nComment"));
    QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("a.txt"));
    QCOMPARE(model->data(model->index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("Disk"));
    // The right justification chosen for Filename reaches the model's alignment for that column.
    QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(!fileTable(*window).columnBalancer().balanced);

    // Accept stores both windows' places, and the deferred deletion afterwards destroys designer
    // and preview alike.
    QVERIFY(hasGeometry("TableDesign"));
    QVERIFY(hasGeometry("PreviewGeometry"));
    deleteClosedWindows();
    QVERIFY(!guard);
    QVERIFY(!preview);
    // Accept does not store the design.
    QVERIFY(storedDesign().isEmpty());

    // Opened again, the designer shows the accepted design.
    QCOMPARE(describeShown(openDesigner()->formDesign()), describeShown(designInForce().fields()));
}

void tst_TableDesigner::fileTableFollowsTheDesignInForce()
{
    openWindow();
    // Set from outside the designer: the table hears of it all the same.
    fileTable(*window).columnBalancer().balanced = true;
    // A two-row design with Filename spanning both columns of the second row. useDesign writes it
    // straight into the followed value, with no designer involved.
    useDesign(testSettings().tableDesign, {{SizeField, 0, 0}, {FilenameField, 1, 0, 1, 2}, {CommentField, 0, 1}});
    FileTableModel *model = fileTable(*window).model();
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->rowCount(), 2 * int(window->document().catalogue().selectionCount));
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Size\nFilename"));
    // The spanning Filename is named only in the header of the column where it starts; column 2
    // shows Comment alone.
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Comment"));
    // Model row 1 is the second row of the first record, where Filename now sits.
    QCOMPARE(model->data(model->index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("a.txt"));
    QVERIFY(!fileTable(*window).columnBalancer().balanced);
}

void tst_TableDesigner::cancelKeepsTheActiveDesign()
{
    // A stored design with Filename alone at 2,2, which Restore loads into the form only.
    storeDesign({{1, 2, 2, 1, 1, 0}});
    const DesignFields active = designInForce().fields();
    const DesignChanges changes;
    TableDesignDialog *designer = openDesigner();
    QPointer<TableDesignDialog> guard(designer);
    QPointer<TablePreview> preview(designer->preview());
    designer->form()->pushButton_restore->click();
    QCOMPARE(describeShown(designer->formDesign()), names({"Filename 2,2 1x1 left"}));
    designer->form()->pushButton_cancel->click();
    deleteClosedWindows();
    QVERIFY(!guard);
    QVERIFY(!preview);
    // Cancel, unlike closing by the frame or Escape, stores both windows' places.
    QVERIFY(hasGeometry("TableDesign"));
    QVERIFY(hasGeometry("PreviewGeometry"));
    QCOMPARE(describeShown(designInForce().fields()), describeShown(active));
    // The design in force keeps its single row although the restored form had Filename in row 2.
    QCOMPARE(designInForce().rows(), 1);
    QCOMPARE(changes.count(), 0);
}

void tst_TableDesigner::saveWritesTheForm()
{
    TableDesignDialog *designer = openDesigner();
    const DesignFields active = designInForce().fields();
    const DesignChanges changes;
    designer->form()->pushButton_complete_2r->click();
    // Field 8 is Comment, so its width becomes 3 after the two-row preset put it at 2,5.
    designer->form()->spinBox_width_08->setValue(3);
    designer->form()->pushButton_save->click();

    const QStringList stored = storedDesign();
    QCOMPARE(stored.size(), DisplayFieldCount);
    QCOMPARE(stored[FilenameField], QStringLiteral("true 1 1 1 1 0"));
    // Stored values are 1-based, with justification as the combo index: Size right is 2, Timestamp
    // center is 1, Filename left is 0.
    QCOMPARE(stored[SizeField], QStringLiteral("true 1 3 1 1 2"));
    QCOMPARE(stored[TimestampField], QStringLiteral("true 1 4 1 1 1"));
    // Comment at row 2, column 5, height 1, width 3 fits the 10-column grid and claims no cell
    // twice, so Save asks nothing.
    QCOMPARE(stored[CommentField], QStringLiteral("true 2 5 1 3 0"));
    QVERIFY(host->messages.isEmpty());
    // The design is stored, not made active; the designer stays open.
    QVERIFY(designer->isVisible());
    QCOMPARE(describeShown(designInForce().fields()), describeShown(active));
    QCOMPARE(changes.count(), 0);

    // What was saved is what the next start loads.
    const DesignFields saved = designer->formDesign();
    // loadStoredTableDesign reads the same TableFormat array into a design and reports success. It
    // must give back exactly the form that was saved.
    TableDesign loaded;
    QVERIFY(loadStoredTableDesign(loaded));
    QCOMPARE(describeShown(loaded.fields()), describeShown(saved));
}

void tst_TableDesigner::saveOfAnInconsistentDesignAsks_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("saved");
    // Each queued number answers the question Save asks: 0 saves, 1 declines. An empty queue gives
    // no answer, and the design is then not saved.
    QTest::newRow("save") << QList<int>{0} << true;
    QTest::newRow("don't save") << QList<int>{1} << false;
    QTest::newRow("closed") << QList<int>{} << false;
}

void tst_TableDesigner::saveOfAnInconsistentDesignAsks()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, saved);

    TableDesignDialog *designer = openDesigner();
    // On the start design, Comment at 1,1 shares Filename's cell, which makes the design
    // inconsistent.
    showField(designer, CommentField, 1, 1);
    for (int answer : answers)
        host->answers.enqueue(answer);
    designer->form()->pushButton_save->click();
    QCOMPARE(host->messages.size(), 1);
    QVERIFY(host->messages.first().text.contains(QStringLiteral("The table design is not consistent.")));
    QCOMPARE(storedDesign().isEmpty(), !saved);
    if (saved)
        QCOMPARE(storedDesign()[CommentField], QStringLiteral("true 1 1 1 1 0"));
}

void tst_TableDesigner::restoreFillsTheForm()
{
    // Row 7 and justification 5 lie outside the form's ranges; the tenth element has no width.
    storeDesign({{1, 7, 3, 1, 2, 5}, {0, 2, 2, 1, 1, 2}, {1, 1, 1, 1, 1, 1}});
    {
        ScopedSettings settings(SettingsScope::Application);
        // QSettings array keys are 1-based, so element 10 is Extra info. It is shown at column 8,
        // and with no width key it restores as width 1.
        settings.setValue(QStringLiteral("TableFormat/10/enabled"), true);
        settings.remove(QStringLiteral("TableFormat/10/width"));
        settings.setValue(QStringLiteral("TableFormat/10/column"), 8);
    }
    const DesignFields active = designInForce().fields();
    const DesignChanges changes;
    TableDesignDialog *designer = openDesigner();
    designer->form()->pushButton_restore->click();
    QVERIFY(host->messages.isEmpty());
    QCOMPARE(describeShown(designer->formDesign()),
             names({"Filename 4,3 2x1 left", "Volume 1,1 1x1 center", "Extra info 1,8 1x1 left"}));
    QCOMPARE(designer->form()->spinBox_row_01->value(), 2);
    QCOMPARE(designer->form()->comboBox_just_01->currentIndex(), 2);
    // The preview spans only the rows and columns in use: 4 rows for Filename at row 4 and 8
    // columns for Extra info at column 8.
    QCOMPARE(previewCells(designer->preview()),
             names({"Volume|-|-|-|-|-|-|Extra info", "-|-|-|-|-|-|-|-", "-|-|-|-|-|-|-|-",
                          "-|-|Filename|Filename|-|-|-|-"}));
    // Only Accept would make it active.
    QCOMPARE(describeShown(designInForce().fields()), describeShown(active));
    QCOMPARE(changes.count(), 0);
}

void tst_TableDesigner::restoreWithoutStoredDesign()
{
    storeDesign({{1, 1, 1, 1, 1, 0}});
    // With one key of the tenth element gone, Restore treats the stored design as not found, even
    // though every other key is present.
    ScopedSettings(SettingsScope::Application).remove(QStringLiteral("TableFormat/10/enabled"));
    TableDesignDialog *designer = openDesigner();
    const QStringList before = describeShown(designer->formDesign());
    designer->form()->pushButton_restore->click();
    QCOMPARE(host->messages.size(), 1);
    QVERIFY(hasMessage(host->messages, QStringLiteral("Warning"), QStringLiteral("No saved table design was found")));
    // The warning leaves the form exactly as it was before Restore.
    QCOMPARE(describeShown(designer->formDesign()), before);
}

void tst_TableDesigner::labelsToggleTheirFields()
{
    TableDesignDialog *designer = openDesigner();
    // Clicking a field's label toggles that field's check box. Checking field 7, Category, puts it
    // on Filename's cell in the start design, so that cell turns red.
    QVERIFY(!designer->form()->checkBox_07->isChecked());
    emit designer->form()->fieldname_07->clicked();
    QVERIFY(designer->form()->checkBox_07->isChecked());
    QCOMPARE(previewCells(designer->preview()), names({"[Filename+Category]|Size|Timestamp|Volume|Subdirectory"}));
    emit designer->form()->fieldname_07->clicked();
    QVERIFY(!designer->form()->checkBox_07->isChecked());

    // The mnemonic clicks the label's check box.
    QApplication::setActiveWindow(designer);
    QVERIFY(QTest::qWaitForWindowActive(designer));
    QVERIFY(designer->form()->checkBox_03->isChecked());
    QTest::keyClick(designer, Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(!designer->form()->checkBox_03->isChecked());
}

void tst_TableDesigner::keysGoToTheFileTable_data()
{
    QTest::addColumn<bool>("inPreview");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("forwarded");

    // Every key runs once against the designer and once against the preview. Only Page Up, Page
    // Down, Ctrl+Home and Ctrl+End are passed on to the file table; plain End and letters are not.
    for (bool inPreview : {false, true}) {
        const char *where = inPreview ? "preview" : "designer";
        QTest::addRow("%s: page down", where) << inPreview << int(Qt::Key_PageDown) << 0 << true;
        QTest::addRow("%s: page up", where) << inPreview << int(Qt::Key_PageUp) << 0 << true;
        QTest::addRow("%s: ctrl+end", where) << inPreview << int(Qt::Key_End) << int(Qt::ControlModifier) << true;
        QTest::addRow("%s: ctrl+home", where) << inPreview << int(Qt::Key_Home) << int(Qt::ControlModifier) << true;
        QTest::addRow("%s: end", where) << inPreview << int(Qt::Key_End) << 0 << false;
        QTest::addRow("%s: a", where) << inPreview << int(Qt::Key_A) << 0 << false;
    }
}

void tst_TableDesigner::keysGoToTheFileTable()
{
    QFETCH(bool, inPreview);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, forwarded);

    TableDesignDialog *designer = openDesigner();
    // The forwarded key arrives as the key code and the modifiers, both as ints, in that order.
    QSignalSpy keys(designer, &DialogFrame::signal_keyToTable);
    QWidget *target = inPreview ? static_cast<QWidget *>(designer->preview()) : designer;
    // The press is delivered straight to the window, with no focus or active window needed.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(target, &press);
    QCOMPARE(keys.count(), forwarded ? 1 : 0);
    if (forwarded)
        QCOMPARE(keys.first(), (QVariantList{key, modifiers}));
}

void tst_TableDesigner::previewClosesOnlyWithTheDesigner()
{
    TableDesignDialog *designer = openDesigner();
    QPointer<TableDesignDialog> guard(designer);
    QPointer<TablePreview> preview(designer->preview());
    // The preview refuses to close on its own, both by close() and by Escape, and after the
    // deferred deletions it is still alive and shown.
    QVERIFY(!preview->close());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(preview, &escape);
    deleteClosedWindows();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());

    // Closed by its frame (or Escape), the designer takes the preview along and stores no places.
    QApplication::sendEvent(designer, &escape);
    deleteClosedWindows();
    QVERIFY(!guard);
    QVERIFY(!preview);
    QVERIFY(!hasGeometry("TableDesign"));
    QVERIFY(!hasGeometry("PreviewGeometry"));
}

QTEST_MAIN(tst_TableDesigner)
#include "tst_tableDesigner.moc"
