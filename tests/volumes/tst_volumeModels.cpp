// The volume list's table model and the volume pickers' list model: row
// order, cell texts, the placeholder index they keep, colours and edits.

#include "builtCatalogue.h"
#include "../catalog/catalogBuilder.h"
#include "app/mainWindow.h"
#include "document/catalogueDocument.h"
#include "widgets/diskBox.h"
#include "widgets/guiOptions.h"
#include "widgets/volComboModel.h"
#include "volumes/volTableModel.h"
#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/sorts/volumeComparison.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "widgets/appearanceOptions.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <algorithm>

namespace {

// One volume to build: its name, its indexing date and a file count written over the built record,
// so tests can vary the sort keys without adding real files.
struct Disk
{
    const char *name;
    QDate indexed;
    quint32 files;
};

// One volume per entry, each opening with its placeholder record and one file.
void buildVolumes(const QList<Disk> &disks)
{
    using namespace catalogBuilder;
    // The builder's sizes grow with the list: the first is twice the disks plus ten and the third
    // is one more than the disks, so 4 disks give start(18, 8, 5).
    start(quint32(disks.size()) * 2 + 10, 8, quint32(disks.size()) + 1);
    for (const Disk &disk : disks) {
        beginVolume(QString::fromUtf8(disk.name), disk.indexed);
        addFile(QStringLiteral("a.txt"));
        // This runs after addFile and before endVolume, so catalogue.volumeCount is still taken as
        // the index of the volume being built.
        catalogue.volumeRecords[catalogue.volumeCount].files = disk.files;
        endVolume();
    }
}

void buildNumberedVolumes(int count)
{
    // The byte arrays are kept in their own list, which is filled before any Disk is made, so each
    // Disk's name pointer has storage that lives until buildVolumes returns.
    QList<QByteArray> names;
    QList<Disk> disks;
    for (int i = 0; i < count; ++i)
        names.append(QByteArray("Disk ") + QByteArray::number(i));
    for (const QByteArray &name : names)
        disks.append({name.constData(), QDate(2020, 1, 1), 1});
    buildVolumes(disks);
}

// The volume numbers the table shows, top to bottom.
QList<qint64> shownVolumes(const VolTableModel &model)
{
    // This is empty before the first setPage, because rowCount is then 0.
    QList<qint64> volumes;
    for (int row = 0; row < model.rowCount(); ++row)
        volumes.append(model.volumeAt(model.index(row, 0)));
    return volumes;
}

// Gives the picker's display texts in row order. A row that has not been rebuilt gives an empty
// string, because an invalid QVariant converts to one.
QStringList pickerNames(const VolComboModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.data(model.index(row, 0), Qt::DisplayRole).toString());
    return names;
}

// Gives names straight from the catalogue in volume-number order. Tests use it as the expected set
// when they check membership and not order.
QStringList allVolumeNames(const Catalogue &shown)
{
    QStringList names;
    for (quint32 v = 0; v < shown.volumeCount; ++v)
        names.append(shown.volumeRecords[v].name);
    return names;
}

// A document with the volumes built, listed in the volume order set on them.
class ListedDocument : public CatalogueDocument
{
public:
    // The order is read from the built catalogue before openBuilt and set on the document
    // afterwards, so the document lists by the order the test chose.
    explicit ListedDocument(Catalogue &built)
    {
        const VolumeOrder order = built.volumeOrder;
        openBuilt(*this, built);
        setVolumeOrder(order);
    }
};

// Every table model gets this format, which is why the date-indexed cell reads 2021-03-04.
const QString dateFormat = QStringLiteral("yyyy-MM-dd");
// init installs these two colours, and their distinct values let rowColours and highlight tell
// even positions from odd ones.
const QColor evenRow(10, 20, 30);
const QColor oddRow(40, 50, 60);

} // namespace

// Test slots run in declaration order. Each _data slot feeds rows to the slot that follows it, and
// init and cleanup wrap every test.
class tst_VolumeModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void staleUntilFirstPage();
    void unsortedKeepsNumberOrder_data();
    void unsortedKeepsNumberOrder();
    void purgeOrderIgnoresSign_data();
    void purgeOrderIgnoresSign();
    void cells_data();
    void cells();
    void placeholderConditions_data();
    void placeholderConditions();
    void arrayCapacity_data();
    void arrayCapacity();
    void rowColours_data();
    void rowColours();
    void highlight();
    void setDataRoles_data();
    void setDataRoles();

    void pickerWithoutVolumes();
    void pickerRows();
    void pickerRowsBeyondRebuild();
    void pickerGrows();
    void diskBoxRebuildsOnOpen();

    void modelContracts();
};

// Runs once. It first checks that the settings are the private test copy. The US English default
// locale makes grouped numbers read 12,345,678,901.
void tst_VolumeModels::initTestCase()
{
    QVERIFY(settingsArePrivate());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setCoreOptionDefaults();
    setAppearanceDefaults();
    setUpCollators();
}

// Before each test this sets a fresh settings file, the two known colours with alternation on,
// disk sizes in bytes, and volume order type 1 with sign 0 on the global catalogue that the
// builders fill.
void tst_VolumeModels::init()
{
    removeSettingsFile();
    VolRowColor[0] = evenRow;
    VolRowColor[1] = oddRow;
    VolUseAltColors = true;
    disksize_unit = 0;
    catalogue.volumeOrder.type = 1;
    catalogue.volumeOrder.sign = 0;
}

void tst_VolumeModels::cleanup()
{
    // Empties the shared global catalogue so the next test starts building from nothing.
    clearDatabase(catalogue);
}

// A new table model has no rows or columns until setPage gives it a row count, a column count and
// a first position. setHasData(false) hides the rows again until rebuildVolumeIndex is called.
void tst_VolumeModels::staleUntilFirstPage()
{
    ScriptedHost host;
    buildNumberedVolumes(3);
    ListedDocument document(catalogue);
    VolTableModel model(document, dateFormat, nullptr);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);

    model.setPage(3, 9, 0);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 9);
    // The table is flat, so a valid index has no children.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);

    model.setHasData(false);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    model.rebuildVolumeIndex();
    QCOMPARE(model.rowCount(), 3);

    // Rows past the last volume show nothing.
    model.setPage(5, 9, 0);
    // With 3 volumes and a 5-row page from position 0, rows 3 and 4 have no volume. volumeAt gives
    // -1 there, and the display and background roles are invalid.
    QCOMPARE(model.volumeAt(model.index(3, 0)), qint64(-1));
    QVERIFY(!model.data(model.index(3, 0), Qt::DisplayRole).isValid());
    QVERIFY(!model.data(model.index(4, 0), Qt::BackgroundRole).isValid());
}

void tst_VolumeModels::unsortedKeepsNumberOrder_data()
{
    QTest::addColumn<int>("sortType");
    QTest::newRow("category") << 7;
    QTest::newRow("name") << 1;
    QTest::newRow("purge order") << 0;
}

// Sign 0 leaves the rows unsorted for the category (7), name (1) and purge (0) types alike. The
// rows stay in volume-number order, so Alpha stays on row 1 even though it would sort first by
// name.
void tst_VolumeModels::unsortedKeepsNumberOrder()
{
    QFETCH(int, sortType);

    ScriptedHost host;
    buildVolumes({{"delta", QDate(2020, 1, 1), 1},
                  {"Alpha", QDate(2020, 1, 1), 1},
                  {"charlie", QDate(2020, 1, 1), 1},
                  {"Bravo", QDate(2020, 1, 1), 1}});
    catalogue.volumeOrder.type = sortType;
    catalogue.volumeOrder.sign = 0;
    ListedDocument document(catalogue);
    VolTableModel model(document, dateFormat, nullptr);
    model.setPage(4, 9, 0);
    QCOMPARE(shownVolumes(model), (QList<qint64>{0, 1, 2, 3}));
    QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Alpha"));
}

void tst_VolumeModels::purgeOrderIgnoresSign_data()
{
    QTest::addColumn<int>("sign");
    QTest::newRow("ascending") << 1;
    QTest::newRow("descending") << -1;
}

// Same names together, the newest index first, then the most files.
void tst_VolumeModels::purgeOrderIgnoresSign()
{
    QFETCH(int, sign);

    ScriptedHost host;
    buildVolumes({{"Beta", QDate(2020, 1, 1), 5},
                  {"Alpha", QDate(2019, 1, 1), 3},
                  {"Beta", QDate(2021, 1, 1), 1},
                  {"Alpha", QDate(2019, 1, 1), 9}});
    catalogue.volumeOrder.type = 0;
    catalogue.volumeOrder.sign = sign;
    ListedDocument document(catalogue);
    VolTableModel model(document, dateFormat, nullptr);
    model.setPage(4, 9, 0);
    // Trace: the two Alphas (1 and 3) share a date, so 3 with 9 files comes before 1 with 3 files.
    // Between the Betas, 2 from 2021 comes before 0 from 2020. The order is the same for both
    // signs.
    QCOMPARE(shownVolumes(model), (QList<qint64>{3, 1, 2, 0}));
}

void tst_VolumeModels::cells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("editable");

    QTest::newRow("name") << 0 << 0 << "Backup 2019" << true;
    QTest::newRow("disk size in bytes") << 1 << 0 << "12,345,678,901" << false;
    // 12,345,678,901 bytes is 12.3 decimal gigabytes and 11.5 binary ones, and both units show a
    // whole number.
    QTest::newRow("disk size decimal") << 1 << 1 << "12 GB" << false;
    QTest::newRow("disk size binary") << 1 << 2 << "11 GB" << false;
    QTest::newRow("bytes free decimal") << 2 << 1 << "4 MB" << false;
    QTest::newRow("files grouped") << 3 << 0 << "1,234" << false;
    QTest::newRow("subdirectories") << 4 << 0 << "56" << false;
    QTest::newRow("date indexed") << 5 << 0 << "2021-03-04" << false;
    QTest::newRow("category") << 6 << 0 << "Photos" << true;
    QTest::newRow("comment") << 7 << 0 << "Shelf 3" << true;
    QTest::newRow("extra info") << 8 << 0 << "sealed" << true;
    QTest::newRow("beyond the nine columns") << 9 << 0 << "" << false;
}

void tst_VolumeModels::cells()
{
    QFETCH(int, column);
    QFETCH(int, unit);
    QFETCH(QString, text);
    QFETCH(bool, editable);

    ScriptedHost host;
    buildNumberedVolumes(1);
    VolumeRecord &volume = catalogue.volumeRecords[0];
    volume.name = QStringLiteral("Backup 2019");
    volume.diskSize = 12345678901;
    volume.bytesFree = 4000000;
    volume.files = 1234;
    volume.subdirs = 56;
    volume.dateIndexed = QDate(2021, 3, 4);
    // The texts go on the volume's placeholder in the order comment, category, extra info, as the
    // expected texts for columns 7, 6 and 8 show.
    setRecordTexts(catalogue.fileRecords[volume.firstFile], QStringLiteral("Shelf 3"), QStringLiteral("Photos"),
                   QStringLiteral("sealed"));
    disksize_unit = unit;

    ListedDocument document(catalogue);
    VolTableModel model(document, dateFormat, nullptr);
    // Ten columns are asked for, so index(0, 9) is valid and the test sees that the model gives no
    // text or alignment past its nine columns.
    model.setPage(1, 10, 0);
    const QModelIndex index = model.index(0, column);
    QCOMPARE(model.data(index, Qt::DisplayRole).toString(), text);
    QCOMPARE(model.data(index, Qt::EditRole).toString(), text);
    QCOMPARE(bool(model.flags(index) & Qt::ItemIsEditable), editable);
    const QVariant alignment = model.data(index, Qt::TextAlignmentRole);
    if (column > 8) {
        QVERIFY(!alignment.isValid());
        QVERIFY(!model.data(index, Qt::DisplayRole).isValid());
    } else {
        // The name column and the three text columns align left. The numeric and date columns
        // align right.
        const bool left = column == 0 || column >= 6;
        QCOMPARE(alignment.toInt(), int(Qt::AlignVCenter | (left ? Qt::AlignLeft : Qt::AlignRight)));
    }
    // The foreground is black in every column, the empty tenth one included.
    QCOMPARE(model.data(index, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    QVERIFY(!model.data(index, Qt::StatusTipRole).isValid());
}

void tst_VolumeModels::placeholderConditions_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("category");

    // 0 none, 1 not a placeholder, 2 a subdirectory's placeholder, 3 another
    // volume's placeholder (it has no records), 4 a record number past the
    // catalogue (no volume has records).
    QTest::newRow("sound placeholder") << 0 << "Mine";
    QTest::newRow("first record is a file") << 1 << "";
    QTest::newRow("first record is a subdirectory placeholder") << 2 << "";
    QTest::newRow("first record belongs to another volume") << 3 << "";
    QTest::newRow("first record past the records") << 4 << "";
}

// Category, comment and extra info come only from the volume's own placeholder.
void tst_VolumeModels::placeholderConditions()
{
    QFETCH(int, damage);
    QFETCH(QString, category);

    ScriptedHost host;
    using namespace catalogBuilder;
    start(20, 8, 4);
    beginVolume(QStringLiteral("Disk 0"));
    addFile(QStringLiteral("a.txt"));
    endVolume();
    beginVolume(QStringLiteral("Disk 1"));
    const quint32 folder = addDirectory(QStringLiteral("/d"));
    addFile(QStringLiteral("a.txt"), folder);
    endVolume();
    // Disk 0's placeholder gets category Other. If Disk 1 were wrongly given a neighbour's
    // placeholder, column 6 would show that text instead of the expected one.
    setRecordTexts(catalogue.fileRecords[catalogue.volumeRecords[0].firstFile], QString(), QStringLiteral("Other"));
    FileRecord &own = catalogue.fileRecords[catalogue.volumeRecords[1].firstFile];
    setRecordTexts(own, QStringLiteral("Mine"), QStringLiteral("Mine"), QStringLiteral("Mine"));
    // This counts the records from Disk 1's first one to the end, so case 3 can drop them all from
    // the record count.
    const quint32 ownRecords = catalogue.fileRecordCount - catalogue.volumeRecords[1].firstFile;
    switch (damage) {
    case 1:
        // Case 1 clears the placeholder flag, so the record reads as a plain file.
        own.flags &= ~quint16(FileRecord::placeholder);
        break;
    case 2:
        // Case 2 ties the record to the /d directory, so it looks like that subdirectory's
        // placeholder.
        own.subdir = folder;
        break;
    case 3:
        catalogue.fileRecordCount -= ownRecords;
        // Only one real file, a.txt, goes with Disk 1's records.
        catalogue.realFileCount -= 1;
        break;
    case 4:
        // Case 4 leaves no records at all, so every volume's first record lies past the end.
        catalogue.fileRecordCount = 0;
        catalogue.realFileCount = 0;
        break;
    }

    ListedDocument document(catalogue);
    const Catalogue &shown = document.catalogue();
    QCOMPARE(shown.volumeCount, 2u);
    VolTableModel model(document, dateFormat, nullptr);
    model.setPage(2, 9, 0);
    QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Disk 1"));
    for (int column = 6; column <= 8; ++column)
        QCOMPARE(model.data(model.index(1, column), Qt::DisplayRole).toString(), category);
    // volumePlaceholder finds a record only in the sound case, which agrees with the texts the
    // table showed.
    QCOMPARE(volumePlaceholder(shown, 1) != nullptr, damage == 0);
}

void tst_VolumeModels::arrayCapacity_data()
{
    QTest::addColumn<int>("volumes");
    QTest::newRow("1000 volumes") << 1000;
    QTest::newRow("1001 volumes") << 1001;
}

void tst_VolumeModels::arrayCapacity()
{
    QFETCH(int, volumes);

    ScriptedHost host;
    buildNumberedVolumes(volumes);
    ListedDocument document(catalogue);
    VolTableModel model(document, dateFormat, nullptr);
    model.setPage(100, 9, quint32(volumes) - 100);
    const quint32 last = quint32(volumes) - 1;
    // The page starts 100 before the end, so row 99 is the last volume: Disk 999 for 1000 volumes
    // and Disk 1000 for 1001.
    QCOMPARE(model.data(model.index(99, 0), Qt::DisplayRole).toString(), QStringLiteral("Disk %1").arg(last));
}

void tst_VolumeModels::rowColours_data()
{
    QTest::addColumn<quint32>("first");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<QColor>("colour");

    // Row colours follow the absolute position, which is the first position plus the row. Position
    // 3 is odd, so it gets oddRow. With alternation off every row gets evenRow.
    QTest::newRow("first page, row 0") << 0u << 0 << true << evenRow;
    QTest::newRow("first page, row 1") << 0u << 1 << true << oddRow;
    QTest::newRow("page from 3, row 0") << 3u << 0 << true << oddRow;
    QTest::newRow("page from 3, row 1") << 3u << 1 << true << evenRow;
    QTest::newRow("alternation off") << 3u << 0 << false << evenRow;
}

// The parity is that of the absolute position, so it carries across pages.
void tst_VolumeModels::rowColours()
{
    QFETCH(quint32, first);
    QFETCH(int, row);
    QFETCH(bool, alternate);
    QFETCH(QColor, colour);

    ScriptedHost host;
    buildNumberedVolumes(6);
    VolUseAltColors = alternate;
    ListedDocument document(catalogue);
    VolTableModel model(document, dateFormat, nullptr);
    model.setPage(3, 9, first);
    for (int column = 0; column < 9; ++column)
        QCOMPARE(model.data(model.index(row, column), Qt::BackgroundRole).value<QColor>(), colour);
}

void tst_VolumeModels::highlight()
{
    ScriptedHost host;
    buildNumberedVolumes(6);
    ListedDocument document(catalogue);
    VolTableModel model(document, dateFormat, nullptr);
    // The page covers positions 3 to 5. Column 4 is used, though the colours were checked across
    // all columns in rowColours.
    model.setPage(3, 9, 3);
    const auto background = [&](int row) {
        return model.data(model.index(row, 4), Qt::BackgroundRole).value<QColor>();
    };

    // The highlight row is an absolute position: page row 1 here.
    model.setVolumeHighlight(4);
    QCOMPARE(background(1), QColor(Qt::red));
    // Positions 3 and 5 are odd, so the rows around the highlight keep their normal colour.
    QCOMPARE(background(0), oddRow);
    QCOMPARE(background(2), oddRow);
    model.clearVolumeHighlight();
    // Position 4 is even, so once cleared it goes back to evenRow.
    QCOMPARE(background(1), evenRow);
    // Cleared, position 0 is not red either.
    model.setPage(3, 9, 0);
    QCOMPARE(background(0), evenRow);
}

void tst_VolumeModels::setDataRoles_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("emits");
    QTest::newRow("edit") << int(Qt::EditRole) << true;
    QTest::newRow("display") << int(Qt::DisplayRole) << false;
    QTest::newRow("tool tip") << int(Qt::ToolTipRole) << false;
}

// setData returns true for each role, but only EditRole emits signal_volEditCompleted with the
// index and text. No role emits dataChanged, and the cell still shows empty, so the model keeps no
// edited value itself.
void tst_VolumeModels::setDataRoles()
{
    QFETCH(int, role);
    QFETCH(bool, emits);

    ScriptedHost host;
    buildNumberedVolumes(2);
    ListedDocument document(catalogue);
    VolTableModel model(document, dateFormat, nullptr);
    model.setPage(2, 9, 0);
    QSignalSpy edits(&model, &VolTableModel::signal_volEditCompleted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Row 1, column 7 is Disk 1's comment cell.
    const QModelIndex cell = model.index(1, 7);
    QVERIFY(model.setData(cell, QStringLiteral("new comment"), role));
    QCOMPARE(edits.count(), emits ? 1 : 0);
    if (emits) {
        QCOMPARE(edits[0][0].value<QModelIndex>(), cell);
        QCOMPARE(edits[0][1].toString(), QStringLiteral("new comment"));
    }
    QCOMPARE(changes.count(), 0);
    QCOMPARE(model.data(cell, Qt::DisplayRole).toString(), QString());
}

// An empty catalogue gives no rows both before and after rebuildList. The rebuild still marks the
// model valid, and volumeAtRow gives -1 for a row that does not exist.
void tst_VolumeModels::pickerWithoutVolumes()
{
    ScriptedHost host;
    ListedDocument document(catalogue);
    VolComboModel model(document, nullptr);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());

    model.rebuildList();
    QVERIFY(model.isValid());
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.index(0, 0).isValid());
    QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    QCOMPARE(model.volumeAtRow(0), qint64(-1));
}

void tst_VolumeModels::pickerRows()
{
    ScriptedHost host;
    buildVolumes({{"Gamma", QDate(2020, 1, 1), 1}, {"alpha", QDate(2020, 1, 1), 1}, {"Beta", QDate(2020, 1, 1), 1}});
    ListedDocument document(catalogue);
    VolComboModel model(document, nullptr);
    // Until the first popup the rows are there but empty.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 1);
    QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());

    // The order is set to type 5 with sign 0 just before the rebuild. After it, the document reads
    // name order ascending, type 1 with sign 1.
    document.setVolumeOrder({5, 0});
    model.rebuildList();
    QVERIFY(model.isValid());
    QCOMPARE(document.catalogue().volumeOrder.type, 1);
    QCOMPARE(document.catalogue().volumeOrder.sign, 1);
    // Name order needs the volume-list comparisons; here only that every name is listed.
    QStringList names = pickerNames(model);
    QStringList expected = allVolumeNames(document.catalogue());
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(names, expected);
    // The edit text equals the display text, and there is no tool tip.
    QCOMPARE(model.data(model.index(1, 0), Qt::EditRole), model.data(model.index(1, 0), Qt::DisplayRole));
    QVERIFY(!model.data(model.index(1, 0), Qt::ToolTipRole).isValid());
    // A negative row picks no volume.
    QCOMPARE(model.volumeAtRow(-1), qint64(-1));

    // A flat list: items have no children and no parent.
    const QModelIndex item = model.index(1, 0);
    QCOMPARE(model.rowCount(item), 0);
    QCOMPARE(model.columnCount(item), 0);
    QVERIFY(!model.parent(item).isValid());
    QVERIFY(!model.index(0, 1).isValid());
}

void tst_VolumeModels::pickerRowsBeyondRebuild()
{
    ScriptedHost host;
    using namespace catalogBuilder;
    // Each volume is made with beginVolume and endVolume alone, so it has no files.
    start(40, 8, 10);
    for (const char *name : {"One", "Two", "Three"}) {
        beginVolume(QString::fromLatin1(name));
        endVolume();
    }
    ListedDocument document(catalogue);
    VolComboModel model(document, nullptr);
    model.rebuildList();

    // Two more volumes merged in: they are in the catalogue while the merge
    // looks for duplicate names, before the document tells of them. Rows
    // beyond the last rebuild show nothing and pick no volume.
    start(40, 8, 10);
    for (const char *name : {"Four", "Five"}) {
        beginVolume(QString::fromLatin1(name));
        endVolume();
    }
    const QTemporaryDir folder;
    QString merged = folder.filePath(QStringLiteral("merged.dir"));
    // The second catalogue is written to a file so that document.open can merge it into the three
    // already listed.
    QVERIFY(writeCatalog(catalogue, nullptr, merged));
    host.answers.enqueue(0); // merge
    int checked = 0;
    // The check runs on the busy signal and only once all five volumes are in the catalogue. The
    // checked counter proves this happened exactly once during the open.
    QObject::connect(&document, &CatalogueDocument::busyChanged, &model, [&](bool busy) {
        if (!busy || document.catalogue().volumeCount < 5)
            return;
        ++checked;
        QCOMPARE(model.rowCount(), 5);
        for (int row = 3; row < 5; ++row) {
            QVERIFY(!model.data(model.index(row, 0), Qt::DisplayRole).isValid());
            QCOMPARE(model.volumeAtRow(row), qint64(-1));
        }
    });
    QVERIFY(document.open(nullptr, merged));
    QCOMPARE(checked, 1);

    // Told, the list is rebuilt when next read.
    QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    model.rebuildList();
    QStringList names = pickerNames(model);
    std::sort(names.begin(), names.end());
    QCOMPARE(names, (QStringList{QStringLiteral("Five"), QStringLiteral("Four"), QStringLiteral("One"),
                                 QStringLiteral("Three"), QStringLiteral("Two")}));
}

void tst_VolumeModels::pickerGrows()
{
    ScriptedHost host;
    // 1001 volumes, one past the 1000 used in arrayCapacity, must all reach the picker after a
    // single rebuild.
    buildNumberedVolumes(1001);
    ListedDocument document(catalogue);
    VolComboModel model(document, nullptr);
    model.rebuildList();
    QStringList names = pickerNames(model);
    QStringList expected = allVolumeNames(document.catalogue());
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(names, expected);
}

// The window's picker stays invalid until the box first shows its popup, and showing it rebuilds
// the list. Opening another document makes the picker invalid again, so the next popup lists three
// volumes.
void tst_VolumeModels::diskBoxRebuildsOnOpen()
{
    removeSettingsFile();
    ScriptedHost host;
    buildNumberedVolumes(2);
    StartedWindow window(catalogue);
    DiskBox box;
    box.setModel(&volumePicker(window));
    QVERIFY(!volumePicker(window).isValid());
    box.showPopup();
    QVERIFY(volumePicker(window).isValid());
    QCOMPARE(box.count(), 2);
    // A rebuilt row has a real name, where an unbuilt one would give empty text.
    QVERIFY(!box.itemText(0).isEmpty());
    box.hidePopup();

    // A disk that comes later (indexed, merged, renamed) reaches the picker.
    window.document().close();
    buildNumberedVolumes(3);
    QVERIFY(openBuilt(window.document(), catalogue, QStringLiteral("later")));
    QVERIFY(!volumePicker(window).isValid());
    box.showPopup();
    QCOMPARE(box.count(), 3);
    box.hidePopup();
}

// QAbstractItemModelTester watches both models and fails the test on any breach of the item model
// rules. The models go through each state change used above: paging, hiding and rebuilding the
// table, a header change, and rebuilding, invalidating and rebuilding the picker.
void tst_VolumeModels::modelContracts()
{
    ScriptedHost host;
    buildNumberedVolumes(5);
    ListedDocument document(catalogue);
    VolTableModel table(document, dateFormat, nullptr);
    VolComboModel picker(document, nullptr);
    QAbstractItemModelTester tableTester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester pickerTester(&picker, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // The second page starts at position 3 and needs only the two remaining volumes of the five.
    table.setPage(3, 9, 0);
    table.setPage(2, 9, 3);
    table.setHasData(false);
    table.rebuildVolumeIndex();
    table.setHeaderData(0, Qt::Horizontal, QStringLiteral("Name"), Qt::DisplayRole);
    picker.rebuildList();
    picker.invalidate();
    picker.rebuildList();
}

// Generates main, which runs every private slot of tst_VolumeModels.
QTEST_MAIN(tst_VolumeModels)
#include "tst_volumeModels.moc"
