// The table design: its default, the validity test of a candidate design and
// the stored form read at start-up.

#include "options/tableDesign.h"
#include "privateSettings.h"

#include <QtTest>

namespace {

// One shown field for designWith: the index into DesignFields, then its grid row and column, then
// its span in rows (height) and columns (width), so {0, 0, 0, 4, 10} puts field 0 at the top left,
// 4 rows high and 10 columns wide.
struct Placement
{
    int field;
    int row;
    int column;
    int height;
    int width;
};

// Starts from a value-initialised DesignFields and enables only the listed fields, keeping each
// one's other members as initialised; a field listed twice takes its last placement.
DesignFields designWith(const QList<Placement> &shown)
{
    DesignFields design{};
    for (const Placement &place : shown) {
        TableDesignField &field = design[place.field];
        field.row = place.row;
        field.column = place.column;
        field.height = place.height;
        field.width = place.width;
        field.enabled = true;
    }
    return design;
}

// Writes a stored design the way the designer's Save does: 1-based rows and columns.
void storeDesign(const DesignFields &design, int elements = DisplayFieldCount)
{
    ScopedSettings settings(SettingsScope::Application);
    // Passing the element count lets a test write a shorter array than the table has fields.
    settings.beginWriteArray(QStringLiteral("TableFormat"), elements);
    for (int i = 0; i < elements; ++i) {
        settings.setArrayIndex(i);
        const TableDesignField &field = design[i];
        settings.setValue(QStringLiteral("enabled"), field.enabled);
        settings.setValue(QStringLiteral("row"), field.row + 1);
        settings.setValue(QStringLiteral("column"), field.column + 1);
        settings.setValue(QStringLiteral("height"), field.height);
        settings.setValue(QStringLiteral("width"), field.width);
        // Alignment is stored as a justification number, so it comes back only as 0x81, 0x84 or
        // 0x82.
        settings.setValue(QStringLiteral("justification"), alignmentToJustification(field.alignment));
    }
    settings.endArray();
}

} // namespace

// Lets DesignFields be a column in the data-driven validity rows and be read back by QFETCH.
Q_DECLARE_METATYPE(DesignFields)

class TableDesignTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(settingsArePrivate()); }
    // Runs before every test function, so an array written by one test never reaches the next.
    void init() { removeSettingsFile(); }

    void defaultDesign()
    {
        const TableDesign design;
        QCOMPARE(design.rows(), 1);
        QCOMPARE(design.columns(), 5);
        // A column of -1 marks a field the default hides; the shown fields 0, 5, 6, 2 and 3 fill
        // columns 0 to 4, matching the five columns checked above.
        const int columns[] = {0, -1, 3, 4, -1, 1, 2, -1, -1, -1};
        for (int field = 0; field < DisplayFieldCount; ++field) {
            QCOMPARE(design[field].enabled, columns[field] >= 0);
            if (columns[field] >= 0) {
                QCOMPARE(design[field].column, columns[field]);
                QCOMPARE(design[field].row, 0);
                QCOMPARE(design[field].alignment, 0x81);
            }
        }
        // Column 3 is field 2's default place; a cell row of -1 means the cell is absent.
        QVERIFY(design.volumeCell().matches(0, 3));
        QCOMPARE(design.categoryCell().row, -1);
        QCOMPARE(design.commentCell().row, -1);
        QCOMPARE(design.extraInfoCell().row, -1);
    }

    void validity_data()
    {
        QTest::addColumn<DesignFields>("design");
        QTest::addColumn<bool>("valid");
        QTest::newRow("nothing shown") << DesignFields{} << true;
        // This passing span fixes the bounds at 4 rows and 10 columns, which the failing rows
        // below step past: row 3 with height 2 ends at 5, and column 8 with width 3 ends at 11.
        QTest::newRow("whole grid") << designWith({{0, 0, 0, 4, 10}}) << true;
        QTest::newRow("row below the grid") << designWith({{0, 4, 0, 1, 1}}) << false;
        QTest::newRow("column left of the grid") << designWith({{0, 0, -1, 1, 1}}) << false;
        QTest::newRow("zero width") << designWith({{0, 0, 0, 1, 0}}) << false;
        QTest::newRow("zero height") << designWith({{0, 0, 0, 0, 1}}) << false;
        QTest::newRow("span past the right edge") << designWith({{0, 0, 8, 1, 3}}) << false;
        QTest::newRow("span past the bottom") << designWith({{0, 3, 0, 2, 1}}) << false;
        QTest::newRow("two fields in one cell") << designWith({{0, 1, 1, 1, 1}, {8, 1, 1, 1, 1}}) << false;
        QTest::newRow("a span covering another field") << designWith({{0, 0, 0, 2, 1}, {8, 1, 0, 1, 1}}) << false;
        // Columns 0 to 1 and 2 to 9 fill the full width of 10 with no shared cell.
        QTest::newRow("side by side") << designWith({{0, 0, 0, 2, 2}, {8, 0, 2, 2, 8}}) << true;
        // Column plus width overflows int here, so the check must reject it without relying on a
        // wrapped sum; on the most negative column the sum would wrap to -1.
        QTest::newRow("huge width") << designWith({{0, 0, 5, 1, 2147483647}}) << false;
        QTest::newRow("huge row") << designWith({{0, 2147483647, 0, 2147483647, 1}}) << false;
        QTest::newRow("most negative column") << designWith({{0, 0, -2147483647 - 1, 1, 2147483647}}) << false;
        DesignFields hidden = designWith({{0, 0, 0, 1, 1}});
        // A disabled field is ignored, so its out-of-range and zero values do not make the design
        // invalid.
        hidden[5] = TableDesignField{9, 0, 0, 0, QString(), 0x81, false};
        QTest::newRow("hidden field with any values") << hidden << true;
    }
    void validity()
    {
        QFETCH(DesignFields, design);
        QFETCH(bool, valid);
        QCOMPARE(tableDesignIsValid(design), valid);
    }

    void justification_data()
    {
        QTest::addColumn<int>("justification");
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << 0 << 0x81;
        QTest::newRow("centre") << 1 << 0x84;
        QTest::newRow("right") << 2 << 0x82;
        QTest::newRow("unknown") << 3 << 0x81;
        QTest::newRow("negative") << -1 << 0x81;
    }
    void justification()
    {
        QFETCH(int, justification);
        QFETCH(int, alignment);
        QCOMPARE(justificationToAlignment(justification), alignment);
        // Only justifications 0 to 2 round-trip; 3 and -1 fall back to 0x81, which maps back to 0.
        QCOMPARE(alignmentToJustification(alignment), std::clamp(justification, 0, 2) == justification ? justification : 0);
    }

    void storedDesignIsInstalled()
    {
        // Columns 0 to 2 and rows 0 to 1 are used, giving the 2 by 3 grid checked below; field 8
        // sits at row 1, column 2.
        DesignFields stored = designWith({{0, 0, 0, 1, 2}, {8, 1, 2, 1, 1}, {2, 1, 0, 1, 1}});
        stored[8].alignment = 0x82;
        storeDesign(stored);
        TableDesign design;
        QVERIFY(loadStoredTableDesign(design));
        QCOMPARE(design.rows(), 2);
        QCOMPARE(design.columns(), 3);
        QCOMPARE(design[0].width, 2);
        QCOMPARE(design[8].alignment, 0x82);
        QVERIFY(!design[5].enabled);
        // The comment's first cell is editable in design row 1 only.
        QVERIFY(design.commentCell().matches(5 % design.rows(), 2));
        // With two rows, 5 % 2 is 1, field 8's row, while 4 % 2 is 0 and misses.
        QVERIFY(!design.commentCell().matches(4 % design.rows(), 2));
        // The volume cell follows field 2, now stored at row 1, column 0.
        QVERIFY(design.volumeCell().matches(1, 0));
        QCOMPARE(design.categoryCell().row, -1);
        // The stored places keep the labels.
        QCOMPARE(design[0].name, QStringLiteral("Filename"));
    }

    void invalidStoredDesignKeepsTheDefault()
    {
        // This placement ends past the bottom of the grid, so loading fails and the default design
        // with five columns stays in place.
        storeDesign(designWith({{0, 3, 0, 2, 1}}));
        TableDesign design;
        QVERIFY(!loadStoredTableDesign(design));
        QCOMPARE(design.columns(), 5);
        QVERIFY(design[SizeField].enabled);
        // The stored array is left for the next start.
        QVERIFY(ScopedSettings(SettingsScope::Application).contains(QStringLiteral("TableFormat/10/enabled")));
    }

    void incompleteStoredDesignIsAbsent()
    {
        // Only 9 of the fields are written, so field 0's invalid placement is not judged: the load
        // reports success and the default stays.
        storeDesign(designWith({{0, 9, 9, 0, 0}}), 9);
        TableDesign design;
        QVERIFY(loadStoredTableDesign(design));
        QCOMPARE(design.columns(), 5);
    }

    void emptyStoredDesign()
    {
        // With every field hidden the grid shrinks to a single cell and the volume cell is absent.
        storeDesign(DesignFields{});
        TableDesign design;
        QVERIFY(loadStoredTableDesign(design));
        QCOMPARE(design.rows(), 1);
        QCOMPARE(design.columns(), 1);
        QCOMPARE(design.volumeCell().row, -1);
    }

    void labels()
    {
        const TableDesign design;
        QCOMPARE(design[0].name, QStringLiteral("Filename"));
        QCOMPARE(design[9].name, QStringLiteral("Extra info"));
    }
};

// Builds main() with a non-GUI application object.
QTEST_GUILESS_MAIN(TableDesignTest)
#include "tst_tableDesign.moc"
