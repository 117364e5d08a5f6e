// The range query dialog, built alone over a small catalogue: volume numbers,
// dates and sizes on their edges, the selection modes, its warnings and keys;
// and its wiring in the main window.

#include "../catalog/catalogBuilder.h"
#include "app/mainWindow.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/rangeQuery.h"
#include "catalog/store/programCatalogue.h"
#include "dialogs/rangeQueryDialog.h"
#include "privateSettings.h"
#include "queryWindowTest.h"
#include "scriptedHost.h"
#include "selectionModes.h"
#include "ui_rangeQueryDialog.h"

#include <QAction>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// Four volumes of two files each; a volume placeholder shows as <volume name>.
void buildCatalogue()
{
    using namespace catalogBuilder;
    start(32, 4, 8);
    // Sizes sit on both sides of each unit edge: 999 and 1000 around 1 KB (dec), 1024 and 1025
    // around 1 KB (bin), 2^20 at 1 MB (bin), 1000000000 at 1 GB (dec), 2^30 at 1 GB (bin), and 0.
    // Dates sit on both sides of the 2020 year edges.
    const struct
    {
        const char *name;
        quint64 size;
        QDate date;
    } files[4][2] = {
        {{"a", 999, {2019, 12, 31}}, {"b", 1000, {2020, 1, 1}}},
        {{"c", 1024, {2020, 6, 15}}, {"d", 1025, {2020, 12, 31}}},
        {{"e", 0, {2021, 1, 1}}, {"f", quint64(1) << 30, {2021, 1, 1}}},
        {{"g", 1000000000, {2019, 5, 5}}, {"h", quint64(1) << 20, {2020, 1, 1}}},
    };
    // The ranges rows read Disk 3 and Disk 003 as volume 3, Disk 30 as 30 and Backup, with no
    // number, as 0.
    const char *volumes[4] = {"Disk 3", "Disk 003", "Disk 30", "Backup"};
    // Each volume adds its placeholder and then its two files, so the records are 0 <Disk 3>, 1 a,
    // 2 b, 3 <Disk 003>, 4 c, 5 d, 6 <Disk 30>, 7 e, 8 f, 9 <Backup>, 10 g, 11 h. The numbers the
    // cases compare, such as {7, 10} for e and g, follow from this order.
    for (int v = 0; v < 4; ++v) {
        beginVolume(QString::fromLatin1(volumes[v]));
        for (const auto &file : files[v])
            catalogue.fileRecords[addFile(QString::fromLatin1(file.name), 0, file.size)].date = file.date;
        endVolume();
    }
}

// Gives a file its name and a placeholder its volume name in angle brackets, so an expected string
// can show both.
QString label(const Catalogue &shown, quint32 record)
{
    const FileRecord &file = shown.fileRecords[record];
    if (file.isPlaceholder())
        return QLatin1Char('<') + shown.volumeNameOf(file.volume) + QLatin1Char('>');
    return shown.texts.name(file);
}

// Joins the labels in selection order, not record order, with single spaces. An empty selection
// gives an empty string, as the "disks from 31" row expects.
QString selectedLabels(const Catalogue &shown)
{
    QStringList out;
    for (quint32 i = 0; i < shown.selectionCount; ++i)
        out << label(shown, shown.selectionList[i]);
    return out.join(QLatin1Char(' '));
}

// Checks the boxes a description names and sets their values: "from=3|to=3",
// "earliest=2020-01-01 23:00:00", "min=1 KB (dec)"; the other boxes are off.
void setBounds(Ui::RangeQueryDialog *form, const QString &description)
{
    // Every box is cleared first, so the description alone decides which bounds take part, even
    // when a case searches more than once on the same form.
    for (QCheckBox *box : {form->checkBox_disk_num_from, form->checkBox_disk_num_to, form->checkBox_earliest,
                           form->checkBox_latest, form->checkBox_min_size, form->checkBox_max_size})
        box->setChecked(false);
    // Empty parts are skipped, so a stray '|' adds no bound.
    for (const QString &part : description.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        // The value is everything after the first '=', spaces included, so "min=1 KB (dec)" gives
        // "1 KB (dec)".
        const QString value = part.section(QLatin1Char('='), 1);
        // This is parsed for every part but read only by the two date keys. For other keys it is
        // simply invalid.
        const QDateTime when = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Splits a size at its first space, so "1 MB (bin)" gives the count 1 and the unit text
        // "MB (bin)", which must match a combo item exactly.
        const auto setSize = [&](QCheckBox *box, QSpinBox *count, QComboBox *unit) {
            box->setChecked(true);
            count->setValue(value.section(QLatin1Char(' '), 0, 0).toInt());
            unit->setCurrentText(value.section(QLatin1Char(' '), 1));
            // setCurrentText leaves a non-editable combo unchanged when no item has that text, so
            // this check catches a unit spelled wrongly in the data.
            QVERIFY(unit->currentText() == value.section(QLatin1Char(' '), 1));
        };
        if (key == QLatin1String("from")) {
            form->checkBox_disk_num_from->setChecked(true);
            form->spinBox_disk_num_from->setValue(value.toInt());
        } else if (key == QLatin1String("to")) {
            form->checkBox_disk_num_to->setChecked(true);
            form->spinBox_disk_num_to->setValue(value.toInt());
        } else if (key == QLatin1String("earliest")) {
            form->checkBox_earliest->setChecked(true);
            form->dateTimeEdit_earliest->setDateTime(when);
        } else if (key == QLatin1String("latest")) {
            form->checkBox_latest->setChecked(true);
            form->dateTimeEdit_latest->setDateTime(when);
        } else if (key == QLatin1String("min")) {
            setSize(form->checkBox_min_size, form->spinBox_min_size, form->comboBox_min_size_unit);
        } else if (key == QLatin1String("max")) {
            setSize(form->checkBox_max_size, form->spinBox_max_size, form->comboBox_max_size_unit);
        } else {
            // Catches a key misspelt in a data row, which would otherwise be dropped without a
            // trace.
            QFAIL(qPrintable(QStringLiteral("unknown bound ") + key));
        }
    }
}

// All twelve records in record order. This is the result of any search that every record passes.
const QString everything = QStringLiteral("<Disk 3> a b <Disk 003> c d <Disk 30> e f <Backup> g h");

} // namespace

// Each case gets its document, host, settings and window from QueryWindowTest. init and cleanup
// start and close that window around every case.
class tst_RangeQuery : public QueryWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sizeUnits_data();
    void sizeUnits();
    void ranges_data();
    void ranges();
    void modes_data();
    void modes();
    void impossibleRanges_data();
    void impossibleRanges();
    void queryButton();
    void keys_data();
    void keys();
    void noCatalogue();
    void initialForm();
    void wiring();

private:
    // The sample built and opened in the case's document.
    void openCatalogue()
    {
        buildCatalogue();
        openBuiltRecords();
    }
    RangeQueryDialog *openDialog()
    {
        // ranges changes this setting after the dialog is open and expects the next search to
        // follow it.
        return showAlone<RangeQueryDialog>(document(), nullptr, testSettings().hidePlaceholders);
    }

};

void tst_RangeQuery::initTestCase()
{
    // Stops the run before any case can write geometry or options into settings that are not the
    // test's own.
    QVERIFY(settingsArePrivate());
}

void tst_RangeQuery::init()
{
    startAlone();
}

void tst_RangeQuery::cleanup()
{
    closeWindow();
}

// Each expected byte count is the spin box maximum, 2147483647, times the unit's multiplier. For
// example, KB (bin) gives 2147483647 × 1024 = 2199023254528, and GB (bin) gives 2^61 − 2^30 =
// 2305843008139952128.
void tst_RangeQuery::sizeUnits_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("bytes"); // of the largest count

    QTest::newRow("bytes") << 0 << "bytes" << Q_UINT64_C(2147483647);
    QTest::newRow("KB (dec)") << 1 << "KB (dec)" << Q_UINT64_C(2147483647000);
    QTest::newRow("KB (bin)") << 2 << "KB (bin)" << Q_UINT64_C(2199023254528);
    QTest::newRow("MB (dec)") << 3 << "MB (dec)" << Q_UINT64_C(2147483647000000);
    QTest::newRow("MB (bin)") << 4 << "MB (bin)" << Q_UINT64_C(2251799812636672);
    QTest::newRow("GB (dec)") << 5 << "GB (dec)" << Q_UINT64_C(2147483647000000000);
    QTest::newRow("GB (bin)") << 6 << "GB (bin)" << Q_UINT64_C(2305843008139952128);
}

// The seven units in order, computed in 64 bits; the combo boxes hold them with their index.
void tst_RangeQuery::sizeUnits()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    QFETCH(quint64, bytes);

    // The leading :: reaches the global unit table, which this member function's own name hides.
    QCOMPARE(QString::fromLatin1(::sizeUnits[size_t(unit)].text), text);
    QCOMPARE(sizeInBytes(2147483647u, unit), bytes);
    // The largest product, GB (bin), stays under 2^61, so no unit can overflow 64 bits even at the
    // spin box maximum.
    QVERIFY(bytes < (quint64(1) << 61));
    RangeQueryDialog *dialog = openDialog();
    for (QComboBox *units : {dialog->form()->comboBox_min_size_unit, dialog->form()->comboBox_max_size_unit}) {
        QCOMPARE(units->count(), 7);
        QCOMPARE(units->itemText(unit), text);
        // The item data is the unit's index, so either combo's current data can be handed straight
        // to sizeInBytes.
        QCOMPARE(units->itemData(unit).toInt(), unit);
    }
}

void tst_RangeQuery::ranges_data()
{
    QTest::addColumn<QString>("bounds");
    QTest::addColumn<QString>("found");

    // Volumes by the first number in their name: Disk 3 and Disk 003 are 3, Backup is 0.
    QTest::newRow("disks 3 to 3") << "from=3|to=3" << "<Disk 3> a b <Disk 003> c d";
    QTest::newRow("disks from 0") << "from=0" << everything;
    QTest::newRow("disks up to 0") << "to=0" << "<Backup> g h";
    // Only Disk 30 passes: 30 is at least 4, while 3 and Backup's 0 are not.
    QTest::newRow("disks from 4") << "from=4" << "<Disk 30> e f";
    QTest::newRow("disks from 31") << "from=31" << "";
    // Only the calendar date of a bound counts; placeholders precede every date.
    QTest::newRow("earliest at midnight") << "earliest=2020-01-01 00:00:00" << "b c d e f h";
    QTest::newRow("earliest late that day") << "earliest=2020-01-01 23:59:59" << "b c d e f h";
    // a (2019-12-31), b and h (2020-01-01) and g (2019) fall on or before the day. The
    // placeholders all pass as well.
    QTest::newRow("latest at midnight") << "latest=2020-01-01 00:00:00"
                                        << "<Disk 3> a b <Disk 003> <Disk 30> <Backup> g h";
    // Only b and h are dated 2020-01-01, and the hours 08 to 09 play no part.
    QTest::newRow("one day") << "earliest=2020-01-01 08:00:00|latest=2020-01-01 09:00:00" << "b h";
    QTest::newRow("last day of the year") << "earliest=2020-12-31 00:00:00|latest=2020-12-31 00:00:00" << "d";
    // Sizes: inclusive, each unit its own multiplier.
    QTest::newRow("1 KB (dec) to 1 KB (bin)") << "min=1 KB (dec)|max=1 KB (bin)" << "b c";
    // The placeholders pass a maximum of 0 bytes together with the empty file e, but the rows with
    // a minimum of 1 byte or more leave them out.
    QTest::newRow("maximum 0 bytes") << "max=0 bytes" << "<Disk 3> <Disk 003> <Disk 30> e <Backup>";
    // g at exactly 1000000000 passes, which shows the minimum is inclusive. f at 2^30 = 1073741824
    // passes too.
    QTest::newRow("minimum 1 GB (dec)") << "min=1 GB (dec)" << "f g";
    QTest::newRow("minimum 1 GB (bin)") << "min=1 GB (bin)" << "f";
    QTest::newRow("maximum 999 bytes") << "max=999 bytes" << "<Disk 3> a <Disk 003> <Disk 30> e <Backup>";
    QTest::newRow("1 MB (bin) to 1 GB (dec)") << "min=1 MB (bin)|max=1 GB (dec)" << "g h";
    // Only h, at 1048576 bytes, lies between 1000000 and 1048576.
    QTest::newRow("1 MB (dec) to 1 MB (bin)") << "min=1 MB (dec)|max=1 MB (bin)" << "h";
    // Every checked bound must hold.
    QTest::newRow("disk and size") << "from=3|to=3|min=1024 bytes" << "c d";
    // Disks 0 to 3 drop Disk 30, the 2020 dates drop a and g, and 1 byte to 1 MB (bin) keeps b, c,
    // d and h. The placeholders fall to the date and minimum bounds.
    QTest::newRow("all six") << "from=0|to=3|earliest=2020-01-01 00:00:00|latest=2020-12-31 00:00:00|min=1 bytes|"
                                "max=1 MB (bin)"
                             << "b c d h";
}

void tst_RangeQuery::ranges()
{
    QFETCH(QString, bounds);
    QFETCH(QString, found);

    openCatalogue();
    RangeQueryDialog *dialog = openDialog();
    // The spy is made before the click, so it counts only the search's own redisplays, and exactly
    // one is expected per search.
    QSignalSpy redisplays(&document(), &CatalogueDocument::selectionChanged);
    setBounds(dialog->form(), bounds);
    dialog->form()->pushButton_search->click();

    QVERIFY2(host->messages.isEmpty(), qPrintable(messageList(host->messages)));
    QCOMPARE(selectedLabels(document().catalogue()), found);
    QCOMPARE(redisplays.count(), 1);

    // Hidden placeholders never come back.
    testSettings().hidePlaceholders.set(true);
    dialog->form()->pushButton_search->click();
    // The pattern removes each "<...>" label and the space after it, and trimmed drops any
    // trailing space. So "<Disk 3> a b <Disk 003> c d" becomes "a b c d".
    QCOMPARE(selectedLabels(document().catalogue()),
             found.remove(QRegularExpression(QStringLiteral("<[^>]*> ?"))).trimmed());
}

void tst_RangeQuery::modes_data()
{
    QTest::addColumn<QString>("mode");
    // One row for each name selectionModes gives, so every mode the helpers know is covered.
    for (const QString &mode : selectionModes())
        QTest::newRow(qPrintable(mode)) << mode;
}

// Each mode as set algebra on the result of a new query (S) and the prior selection (R).
void tst_RangeQuery::modes()
{
    QFETCH(QString, mode);

    openCatalogue();
    RangeQueryDialog *dialog = openDialog();
    Ui::RangeQueryDialog *form = dialog->form();
    // The first search runs in the default new-query mode, which gives records 0 to 5: both
    // volumes numbered 3 with their placeholders.
    setBounds(form, QStringLiteral("from=3|to=3"));
    form->pushButton_search->click();
    const QList<quint32> result = selection(document().catalogue());
    QCOMPARE(result, (QList<quint32>{0, 1, 2, 3, 4, 5}));

    // Out of record order, a placeholder and a match among them.
    const QList<quint32> prior = selectAllButBackwards(QStringLiteral("[abdfh]"));
    // These preconditions make the mode's result depend on keeping the prior order and on handling
    // placeholders, not only on membership.
    QVERIFY(prior != inRecordOrder(prior));
    QVERIFY(prior.contains(0) && prior.contains(4));
    chooseMode(form, mode);
    form->pushButton_search->click();
    // combined works out the expected list from the same two inputs, so each mode's order and
    // membership are checked against it.
    QCOMPARE(selection(document().catalogue()), combined(mode, result, prior));
}

void tst_RangeQuery::impossibleRanges_data()
{
    QTest::addColumn<QString>("bounds");
    QTest::addColumn<QString>("warning");

    const QString disks = QStringLiteral("You've requested a range of disk numbers with the lower limit larger than the "
                                         "upper.  This can't match anything.  Please fix and retry.");
    const QString dates = QStringLiteral("You've requested a time range with the lower limit after the upper.  This "
                                         "can't match anything.  Please fix and retry.");
    const QString sizes = QStringLiteral("You've requested a minimum file size greater than the maximum file size.  "
                                         "This can't match anything.  Please fix and retry.");
    QTest::newRow("disks 5 to 2") << "from=5|to=2" << disks;
    // The time of day takes part here although the query compares days only.
    QTest::newRow("same day, latest earlier") << "earliest=2020-01-01 10:00:00|latest=2020-01-01 09:59:59" << dates;
    // A minimum of 1024 bytes against a maximum of 1000 bytes.
    QTest::newRow("1 KB (bin) to 1 KB (dec)") << "min=1 KB (bin)|max=1 KB (dec)" << sizes;
    // A minimum of 1073741824 bytes against a maximum of 1000000000. The bounds are compared in
    // bytes, not by their counts 1 and 1000.
    QTest::newRow("1 GB (bin) to 1000 MB (dec)") << "min=1 GB (bin)|max=1000 MB (dec)" << sizes;
    // The first problem in the order disks, dates, sizes is the one shown.
    const QString badDatesAndSizes =
        QStringLiteral("earliest=2021-01-01 00:00:00|latest=2020-01-01 00:00:00|min=2 bytes|max=1 bytes");
    QTest::newRow("all three") << QStringLiteral("from=5|to=2|") + badDatesAndSizes << disks;
    QTest::newRow("dates and sizes") << badDatesAndSizes << dates;
    // Equal bounds are possible.
    QTest::newRow("equal bounds") << "from=3|to=3|earliest=2020-01-01 10:00:00|latest=2020-01-01 10:00:00|"
                                     "min=1 KB (dec)|max=1000 bytes"
                                  << "";
}

// A warning and nothing else: the selection stays, nothing is redisplayed.
void tst_RangeQuery::impossibleRanges()
{
    QFETCH(QString, bounds);
    QFETCH(QString, warning);

    openCatalogue();
    // A prior selection of e and g (records 7 and 10), so a refused search can be seen to leave it
    // alone.
    selectMatching(QStringLiteral("[eg]"));
    QCOMPARE(selection(document().catalogue()), (QList<quint32>{7, 10}));
    RangeQueryDialog *dialog = openDialog();
    QSignalSpy redisplays(&document(), &CatalogueDocument::selectionChanged);
    setBounds(dialog->form(), bounds);
    dialog->form()->pushButton_search->click();
    if (warning.isEmpty()) {
        QVERIFY2(host->messages.isEmpty(), qPrintable(messageList(host->messages)));
        QCOMPARE(selectedLabels(document().catalogue()), QStringLiteral("b"));
        return;
    }
    // There is exactly one message, so later checks in the order disks, dates, sizes add no second
    // warning.
    QCOMPARE(host->messages.size(), 1);
    QCOMPARE(host->messages.first().icon, CatalogHost::Icon::Warning);
    QCOMPARE(host->messages.first().title, QStringLiteral("Impossible request"));
    QCOMPARE(host->messages.first().text, warning);
    QCOMPARE(selection(document().catalogue()), (QList<quint32>{7, 10}));
    QCOMPARE(redisplays.count(), 0);
}

// Enabled while any of the six boxes is checked; otherwise a tool tip says why not.
void tst_RangeQuery::queryButton()
{
    RangeQueryDialog *dialog = openDialog();
    Ui::RangeQueryDialog *form = dialog->form();
    const QString why = QStringLiteral(
        "<html><head/><body><p>Check at least one range option to enable this query button.</p></body></html>");
    QVERIFY(!form->pushButton_search->isEnabled());
    QCOMPARE(form->pushButton_search->toolTip(), why);
    // The form has exactly six check boxes, so the loop below tries each bound on its own.
    const QList<QCheckBox *> boxes = dialog->findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 6);
    for (QCheckBox *box : boxes) {
        box->setChecked(true);
        QVERIFY2(form->pushButton_search->isEnabled(), qPrintable(box->objectName()));
        QVERIFY(form->pushButton_search->toolTip().isEmpty());
        box->setChecked(false);
        QVERIFY(!form->pushButton_search->isEnabled());
        QCOMPARE(form->pushButton_search->toolTip(), why);
    }
    // With two boxes checked, unchecking one keeps the button enabled. Its state follows all the
    // boxes, not the one last toggled.
    form->checkBox_earliest->setChecked(true);
    form->checkBox_max_size->setChecked(true);
    form->checkBox_earliest->setChecked(false);
    QVERIFY(form->pushButton_search->isEnabled());
}

void tst_RangeQuery::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("found");

    // With no box checked the program is the mode alone: a new query keeps everything shown.
    QTest::newRow("return") << int(Qt::Key_Return) << false << everything;
    QTest::newRow("enter, placeholders hidden") << int(Qt::Key_Enter) << true << "a b c d e f g h";
}

void tst_RangeQuery::keys()
{
    QFETCH(int, key);
    QFETCH(bool, hide);
    QFETCH(QString, found);

    openCatalogue();
    selectMatching(QStringLiteral("b"));
    // Only b (record 2) is selected beforehand, so a selection of everything afterwards shows that
    // the key ran a new query.
    QCOMPARE(selection(document().catalogue()), QList<quint32>{2});
    testSettings().hidePlaceholders.set(hide);
    RangeQueryDialog *dialog = openDialog();
    QVERIFY(!dialog->form()->pushButton_search->isEnabled());
    QVERIFY(dialog->form()->pushButton_search->isDefault());
    QTest::keyClick(dialog, Qt::Key(key));
    QCOMPARE(selectedLabels(document().catalogue()), found);

    // Esc closes without storing the geometry, and hands the focus back to the file table.
    QSignalSpy focusWanted(dialog, &RangeQueryDialog::signal_tableFocusWanted);
    // The dialog deletes itself after Esc, so the QPointer turns null. QTRY_VERIFY serves events
    // until that happens.
    QPointer<RangeQueryDialog> guard(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(focusWanted.count(), 1);
    QVERIFY(!ScopedSettings(SettingsScope::Geometry).contains(QStringLiteral("RangeQueryPos")));
}

// With no catalogue opened, neither the button nor Return warns about the impossible disk range 5
// to 2. Nothing is selected or redisplayed, since the empty catalogue stops the search before its
// bounds are checked.
void tst_RangeQuery::noCatalogue()
{
    RangeQueryDialog *dialog = openDialog();
    QSignalSpy redisplays(&document(), &CatalogueDocument::selectionChanged);
    setBounds(dialog->form(), QStringLiteral("from=5|to=2"));
    dialog->form()->pushButton_search->click();
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(host->messages.isEmpty());
    QCOMPARE(document().catalogue().selectionCount, 0u);
    QCOMPARE(redisplays.count(), 0);
}

void tst_RangeQuery::initialForm()
{
    // A second of slack before the dialog opens, so a latest bound set to the opening time can be
    // bracketed between this and now.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    RangeQueryDialog *dialog = openDialog();
    Ui::RangeQueryDialog *form = dialog->form();
    QCOMPARE(dialog->objectName(), QStringLiteral("RangeQueryDialog"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Kestrava Range Selection Queries"));
    QCOMPARE(dialog->size(), QSize(534, 370));
    QVERIFY(dialog->testAttribute(Qt::WA_AlwaysShowToolTips));
    QVERIFY(form->radioButton_new_query->isChecked());
    QCOMPARE(form->radioButton_exclude_from->text(), QStringLiteral("E&xclude from selected"));
    QCOMPARE(form->groupBox_query_option->title(), QStringLiteral("Query option"));
    for (QSpinBox *spin : {form->spinBox_disk_num_from, form->spinBox_disk_num_to, form->spinBox_min_size,
                           form->spinBox_max_size}) {
        QCOMPARE(spin->value(), 0);
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 2147483647);
        QVERIFY(spin->alignment() & Qt::AlignRight);
    }
    QVERIFY(form->spinBox_min_size->isAccelerated());
    QVERIFY(form->spinBox_max_size->isAccelerated());
    QCOMPARE(form->comboBox_min_size_unit->currentText(), QStringLiteral("bytes"));
    QCOMPARE(form->comboBox_max_size_unit->currentText(), QStringLiteral("bytes"));
    // Both edits start no earlier than 1980-01-01 00:00, and the earliest bound starts on it.
    const QDateTime first(QDate(1980, 1, 1), QTime(0, 0));
    QCOMPARE(form->dateTimeEdit_earliest->dateTime(), first);
    QVERIFY(form->dateTimeEdit_latest->dateTime() >= before);
    QVERIFY(form->dateTimeEdit_latest->dateTime() <= QDateTime::currentDateTime());
    for (QDateTimeEdit *edit : {form->dateTimeEdit_earliest, form->dateTimeEdit_latest}) {
        QCOMPARE(edit->displayFormat(), QStringLiteral("MMM d, yyyy h:mm:ss AP"));
        QCOMPARE(edit->minimumDateTime(), first);
        QCOMPARE(edit->maximumDateTime(), QDateTime(QDate(2107, 12, 31), QTime(23, 59, 59)));
        QVERIFY(edit->calendarPopup());
        QVERIFY(edit->isAccelerated());
    }
    QCOMPARE(form->pushButton_close->toolTip(), QStringLiteral("Close and remember dialog position"));
}

// The menu command opens one dialog per use; Close remembers the geometry; Close-queries closes them all.
void tst_RangeQuery::wiring()
{
    // The Query commands are there for a catalogue shown.
    buildCatalogue();
    openWindow();
    // The main window is made to show the built catalogue, so its Query commands are enabled.
    window->slot_updateDisplay(true);
    const QList<QAction *> actions = window->actionsOf(Command::RangeQueries);
    QVERIFY(!actions.isEmpty());
    for (QAction *action : actions) {
        QVERIFY(action->isEnabled());
        action->trigger();
    }
    // Each triggered action opens its own dialog, so the dialog count equals the action count.
    QTRY_COMPARE(window->findChildren<RangeQueryDialog *>().size(), actions.size());

    RangeQueryDialog *dialog = window->findChildren<RangeQueryDialog *>().first();
    QPointer<RangeQueryDialog> closed(dialog);
    dialog->form()->pushButton_close->click();
    QTRY_VERIFY(closed.isNull());
    ScopedSettings geometry(SettingsScope::Geometry);
    QVERIFY(geometry.contains(QStringLiteral("RangeQueryPos")));
    // The size stored on Close is the dialog's unchanged initial 534 × 370.
    QCOMPARE(geometry.value(QStringLiteral("RangeQuerySize")).toSize(), QSize(534, 370));

    // The slot is called by name. invokeMethod returns false if the window has no such slot, and
    // the QVERIFY then fails.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_closeQueries"));
    QTRY_COMPARE(window->findChildren<RangeQueryDialog *>().size(), 0);
}

QTEST_MAIN(tst_RangeQuery)
#include "tst_rangeQuery.moc"
