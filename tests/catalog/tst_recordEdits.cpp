// Record edits without a window: storing a text, renaming a volume, copying a
// text down the selection and inverting the selection.

#include "catalog/edits/recordEdits.h"
#include "catalog/store/programCatalogue.h"
#include "catalogBuilder.h"

#include <QtTest>

namespace {

// Maps a data row's field name to its editable-text descriptor. Any name other than "category" or
// "comment" falls through to the extra-info descriptor, which is how the "extra" rows reach it.
const EditableText *textNamed(const QString &name)
{
    if (name == QLatin1String("category"))
        return &categoryText;
    if (name == QLatin1String("comment"))
        return &commentText;
    return &extraInfoText;
}

// Volumes V (a, b, c) and W (d).
void buildTwoVolumes()
{
    using namespace catalogBuilder;
    start();
    beginVolume(QStringLiteral("V"));
    for (const char *name : {"a", "b", "c"})
        addFile(QString::fromLatin1(name));
    endVolume();
    beginVolume(QStringLiteral("W"));
    addFile(QStringLiteral("d"));
    endVolume();
}

// Scans every file record in index order and returns the first non-placeholder whose name matches.
// Skipping placeholders keeps a volume or directory entry from answering for a file name. The
// not-found value is fileRecordCount, which is one past the last valid index.
quint32 recordNamed(const QString &name)
{
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        if (!catalogue.fileRecords[i].isPlaceholder() && catalogue.texts.name(catalogue.fileRecords[i]) == name)
            return i;
    }
    return catalogue.fileRecordCount;
}

// Each record's editable texts with its data and edit flags.
QStringList editableState()
{
    QStringList out;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        const FileRecord &r = catalogue.fileRecords[i];
        // The first arg call fills %1 to %3 with the three texts at once; each later
        // single-argument arg fills the lowest marker left, so %4 gets flags and %5 gets
        // editFlags.
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(catalogue.texts.text(r, RecordText::category), catalogue.texts.text(r, RecordText::comment),
                        catalogue.texts.text(r, RecordText::extraInfo))
                   .arg(r.flags)
                   .arg(r.editFlags);
    }
    return out;
}

} // namespace

// QtTest calls init before and cleanup after each test function and each data row, so every case
// starts from a freshly built catalogue with volumes V and W.
class TestRecordEdits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storeText_data();
    void storeText();
    void renameVolume();
    void copyTextDown_data();
    void copyTextDown();
    void invertSelection();
};

// Runs before every test and every data row. The capacity reset comes first, then the two volumes
// are built into the shared catalogue.
void TestRecordEdits::init()
{
    catalogBuilder::resetWithSmallCapacities();
    buildTwoVolumes();
}

void TestRecordEdits::cleanup()
{
    // Clears the shared catalogue after each case, so records and flags from one row cannot leak
    // into the next.
    clearDatabase(catalogue);
}

// Four rows per field, twelve in all. Only the "same" rows expect storeText to report no change.
void TestRecordEdits::storeText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");

    // "extra" is not matched by name in textNamed; it reaches extraInfoText as the fallback.
    for (const char *field : {"category", "comment", "extra"}) {
        const QString name = QString::fromLatin1(field);
        QTest::newRow(qPrintable(name + QStringLiteral(" set"))) << name << "" << "new" << true;
        QTest::newRow(qPrintable(name + QStringLiteral(" replaced"))) << name << "old" << "new" << true;
        QTest::newRow(qPrintable(name + QStringLiteral(" cleared"))) << name << "old" << "" << true;
        QTest::newRow(qPrintable(name + QStringLiteral(" same"))) << name << "same" << "same" << false;
    }
}

// The data flag follows the text; the edit bit is set only by a change.
void TestRecordEdits::storeText()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(bool, changed);
    const EditableText &edited = *textNamed(field);
    FileRecord &record = catalogue.fileRecords[recordNamed(QStringLiteral("a"))];
    // The starting text is written through texts.setText rather than storeText, so the record's
    // edit flag stays clear. Only the call under test can then set it.
    catalogue.texts.setText(record, edited.text, before);
    // The data flag is set by hand only for a non-empty starting text, matching the rule under
    // test. This lets the "cleared" rows check that storeText removes the flag again.
    if (!before.isEmpty())
        record.flags |= edited.hasFlag;
    // The :: prefix picks the free function, not this class's slot of the same name.
    QCOMPARE(::storeText(catalogue, record, edited, text), changed);
    QCOMPARE(catalogue.texts.text(record, edited.text), text);
    // For example, in a "cleared" row the text is empty, so the data flag must be off even though
    // changed is true and the edit bit must be on.
    QCOMPARE(bool(record.flags & edited.hasFlag), !text.isEmpty());
    QCOMPARE(bool(record.editFlags & edited.editFlag), changed);
}

// Every record of the volume, its placeholder included, is marked; the other volume is not.
void TestRecordEdits::renameVolume()
{
    // Renaming V to its own name, and renaming index 7 when only volumes 0 and 1 exist, must both
    // report no change. The loop then checks that neither call marked any record.
    QVERIFY(!::renameVolume(catalogue, 0, QStringLiteral("V")));
    QVERIFY(!::renameVolume(catalogue, 7, QStringLiteral("X")));
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
        QVERIFY(!(catalogue.fileRecords[i].editFlags & FileRecord::volumeRenamed));
    // Volumes are numbered in build order, V as 0 and W as 1. The loop expects the mark exactly on
    // records whose volume is 0, so d and W's placeholder must stay unmarked.
    QVERIFY(::renameVolume(catalogue, 0, QStringLiteral("X")));
    QCOMPARE(catalogue.volumeRecords[0].name, QStringLiteral("X"));
    QCOMPARE(catalogue.volumeRecords[1].name, QStringLiteral("W"));
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
        QCOMPARE(bool(catalogue.fileRecords[i].editFlags & FileRecord::volumeRenamed),
                 catalogue.fileRecords[i].volume == 0);
}

void TestRecordEdits::copyTextDown_data()
{
    QTest::addColumn<QString>("field");
    // Positions are signed 64-bit so that a negative position and a negative lowest bound can be
    // tested.
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("lowest");
    QTest::addColumn<QString>("expected"); // empty: nothing copied

    // Selection a b c d; a holds "from a", b holds "from b" but not in the tested field.
    QTest::newRow("nearest earlier with a text") << "comment" << qint64(3) << qint64(0) << "from b";
    // Only a has a category, so copying to d at position 3 passes over c and b and takes a's text
    // from position 0.
    QTest::newRow("skips records without one") << "category" << qint64(3) << qint64(0) << "from a";
    // With lowest at 1, position 0 is out of reach. b and c hold no category, so nothing is found.
    QTest::newRow("not below the lowest position") << "category" << qint64(3) << qint64(1) << "";
    // Position 0 has no earlier entry to copy from.
    QTest::newRow("first position") << "comment" << qint64(0) << qint64(0) << "";
    // The selection holds four entries, so position 4 is one past its end.
    QTest::newRow("past the selection") << "comment" << qint64(4) << qint64(0) << "";
    QTest::newRow("before the selection") << "comment" << qint64(-1) << qint64(-3) << "";
}

void TestRecordEdits::copyTextDown()
{
    QFETCH(QString, field);
    QFETCH(qint64, position);
    QFETCH(qint64, lowest);
    QFETCH(QString, expected);
    // The selection order a, b, c, d gives these records positions 0 to 3.
    setSelection({recordNamed(QStringLiteral("a")), recordNamed(QStringLiteral("b")),
                                  recordNamed(QStringLiteral("c")), recordNamed(QStringLiteral("d"))});
    FileRecord &a = catalogue.fileRecords[recordNamed(QStringLiteral("a"))];
    FileRecord &b = catalogue.fileRecords[recordNamed(QStringLiteral("b"))];
    // Going through storeText sets the data and edit flags as a real edit would. Each call must
    // report a change because the freshly built records hold no text.
    QVERIFY(::storeText(catalogue, a, categoryText, QStringLiteral("from a")));
    QVERIFY(::storeText(catalogue, a, commentText, QStringLiteral("from a")));
    QVERIFY(::storeText(catalogue, b, commentText, QStringLiteral("from b")));
    const EditableText &copied = *textNamed(field);
    // The whole catalogue's state is taken beforehand, so a refused copy is checked to touch no
    // record at all, not only the target.
    const QStringList before = editableState();
    // The return value must be true exactly in the rows that expect a copied text.
    QCOMPARE(::copyTextDown(catalogue, copied, position, lowest), !expected.isEmpty());
    if (expected.isEmpty()) {
        QCOMPARE(editableState(), before);
        return;
    }
    // The target is the record at that selection position; for position 3 it is d.
    const FileRecord &target = catalogue.fileRecords[catalogue.selectionList[quint32(position)]];
    QCOMPARE(catalogue.texts.text(target, copied.text), expected);
    QVERIFY(target.flags & copied.hasFlag);
    QVERIFY(target.editFlags & copied.editFlag);
}

// Inverting twice gives the selection back in record order, marks included.
void TestRecordEdits::invertSelection()
{
    // The selection is set out of record order, as d then b. The final check expects b then d, so
    // inversion yields record order.
    const quint32 b = recordNamed(QStringLiteral("b"));
    const quint32 d = recordNamed(QStringLiteral("d"));
    setSelection({d, b});
    ::invertSelection(catalogue);
    QList<quint32> rest;
    // Every record except b and d, placeholders included, is expected in the inverted selection
    // and must carry the inSelection mark.
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        if (i != b && i != d)
            rest << i;
        QCOMPARE(bool(catalogue.fileRecords[i].editFlags & FileRecord::inSelection), i != b && i != d);
    }
    // rest is built in ascending index order, which the inverted selection must match exactly.
    QCOMPARE(selection(), rest);
    ::invertSelection(catalogue);
    QCOMPARE(selection(), (QList<quint32>{b, d}));
}

// Runs the tests with a non-GUI application object, since no window is needed.
QTEST_GUILESS_MAIN(TestRecordEdits)
#include "tst_recordEdits.moc"
