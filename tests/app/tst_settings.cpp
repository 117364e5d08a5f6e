// Option defaults, the stored form of every option and how stored values are
// read back: clamped, reset or ignored.

#include "app/mainWindow.h"
#include "app/recentList.h"
#include "app/settingsLoader.h"
#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "indexingWindows/indexTimeFilters.h"
#include "options/optionControls.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"
#include "widgets/settingsStore.h"
#include "widgets/windowGeometry.h"

#include <QApplication>
#include <QCollator>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QSpinBox>
#include <QtTest>

#include <limits>
#include <optional>
#include <type_traits>

namespace {

// The options start-up loads, and all options with those their own windows keep.
const QList<const OptionSet *> loadedSets{&storedOptions, &fileTableAppearance};
// windowOptions is kept by its own windows. Start-up does not load it, so loadedSets leaves it
// out.
const QList<const OptionSet *> allSets{&storedOptions, &fileTableAppearance, &windowOptions};

// Returns whether the row is an Option<T>, calling visit on it only in that case.
template <class T, class F>
bool visitAs(OptionRow &row, F &visit)
{
    auto *option = dynamic_cast<Option<T> *>(&row);
    if (option)
        visit(*option);
    return option;
}

// Calls visit with the row as the typed option it is.
template <class F>
void visitOption(OptionRow &row, F visit)
{
    // The types are tried in order and stop at the first match. An option of any other type ends
    // the run, so no option goes untested unnoticed.
    if (!(visitAs<bool>(row, visit) || visitAs<qint32>(row, visit)
          || visitAs<quint32>(row, visit) || visitAs<QString>(row, visit) || visitAs<QColor>(row, visit)
          || visitAs<QFont>(row, visit)))
        qFatal("option %s has a type the test does not know", qPrintable(row.key()));
}

// These two types get range checks, clamping rows and spin boxes; the other types have no range.
template <class T>
constexpr bool isNumber = std::is_same_v<T, qint32> || std::is_same_v<T, quint32>;

// A value in a form QVariant compares.
template <class T>
QVariant comparable(const T &value)
{
    return QVariant::fromValue(value);
}
QVariant comparable(const QFont &font)
{
    // A font is compared through its description string, the same form freshStoreGivesDefaults
    // gives for the application font.
    return font.toString();
}

QVariant optionValue(OptionRow &row)
{
    QVariant value;
    visitOption(row, [&](const auto &option) { value = comparable(option.value()); });
    return value;
}

// Searches every set, including windowOptions, and returns the first row with the key. An unknown
// key ends the run.
OptionRow &optionRow(const QString &key)
{
    for (const OptionSet *set : allSets)
        for (OptionRow &row : *set)
            if (row.key() == key)
                return row;
    qFatal("unknown option %s", qPrintable(key));
}

QVariant optionValue(const QString &key)
{
    return optionValue(optionRow(key));
}

// Maps each key to its current value in comparable form, so two snapshots compare as whole maps.
QVariantMap snapshot(const QList<const OptionSet *> &sets)
{
    QVariantMap values;
    for (const OptionSet *set : sets)
        for (OptionRow &row : *set)
            values.insert(row.key(), optionValue(row));
    return values;
}

QVariantMap defaultsOf(const QList<const OptionSet *> &sets)
{
    QVariantMap values;
    for (const OptionSet *set : sets)
        for (OptionRow &row : *set)
            visitOption(row, [&](const auto &option) { values.insert(row.key(), comparable(option.defaultValue())); });
    return values;
}

// A value other than the default where the option allows one: for numbers
// inside the range and off its ends where it can, so that clamping cannot hide
// a bad read.
template <class T>
T otherValue(const Option<T> &option, int)
{
    // Working in qint64 keeps highest - 1 and lowest + 1 from overflowing either type. For
    // example, range 0..99 with default 64 gives 98, and Max_bunch (1000..1000000) gives 999999.
    const qint64 lowest = option.lowest(), highest = option.highest(), value = option.defaultValue();
    for (const qint64 candidate : {highest - 1, lowest + 1, highest, lowest})
        if (candidate >= lowest && candidate <= highest && candidate != value)
            return T(candidate);
    // If no candidate is possible, the default is returned, and the caller counts the key as
    // fixed. With range 1..1 and default 1, every candidate fails.
    return option.defaultValue();
}
bool otherValue(const Option<bool> &option, int)
{
    return !option.defaultValue();
}
QString otherValue(const Option<QString> &, int)
{
    // The same non-ASCII text with a "%1" goes into every string option. fileLayout looks for it
    // unescaped in the file.
    return QStringLiteral("Диск №%1 – Ärger");
}
// Each colour its own, so two keys that swapped values would show.
QColor otherValue(const Option<QColor> &, int index)
{
    // The index is the row's position across all sets, so no two colour options get the same
    // value.
    return QColor(index, 240 - index, 100, 128);
}
QFont otherValue(const Option<QFont> &, int)
{
    // A named family, size, weight and italic make the font differ from the application font.
    return QFont(QStringLiteral("DejaVu Serif"), 13, QFont::Bold, true);
}

// Every option of the sets to a value other than its default. Returns the
// keys whose range leaves no other value.
QStringList setNonDefaultValues(const QList<const OptionSet *> &sets = loadedSets)
{
    QStringList fixed;
    int index = 0;
    for (const OptionSet *set : sets) {
        for (OptionRow &row : *set) {
            visitOption(row, [&](auto &option) {
                // Each option gets its other value. One that still equals its default afterwards
                // is reported as fixed.
                option = otherValue(option, index);
                if (option.value() == option.defaultValue())
                    fixed.append(row.key());
            });
            // The index counts every row, not only colours, so it stays stable as long as the sets
            // keep their order.
            ++index;
        }
    }
    return fixed;
}

// What loadSettings does with the options, without a window.
void loadStoredOptions()
{
    // The order matters: defaults come first, so anything not stored stays at its default, and
    // then the two stored groups are read.
    setOptionDefaults();
    readAppearanceSettings();
    loadOptionValues();
}

// Qt keeps what it wrote in memory, typed; a start reads only text. Changing
// the file's size makes the next settings object parse it again.
void rereadAsAtStart()
{
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::Append));
    // Appending one byte changes the file's size, so the next settings object parses it from the
    // text.
    file.write("\n");
}

// The raw file as sections, each with its "key=value" lines.
QMap<QString, QStringList> readSections()
{
    QFile file(settingsFile());
    // A missing file gives no sections. Lines before any header would gather under the empty name.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QStringList> sections;
    QString current;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('[')))
            current = line.mid(1, line.size() - 2);
        else
            sections[current].append(line);
    }
    return sections;
}

QStringList withPrefix(const QString &prefix, const QStringList &entries)
{
    QStringList result;
    for (const QString &entry : entries)
        result.append(entry.isEmpty() ? entry : prefix + entry);
    return result;
}

} // namespace

// Each case starts from a removed settings file and options at their defaults. It writes raw
// values through ScopedSettings, or sets options in memory, and then checks what the loaders or
// the stored file give.
class tst_Settings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void freshStoreGivesDefaults_data();
    void freshStoreGivesDefaults();
    void roundTripKeepsEveryValue();
    void everyKeyOnce();
    void fileLayout();
    void storedValuesAreClamped_data();
    void storedValuesAreClamped();
    void blackRowColourResetsBoth_data();
    void blackRowColourResetsBoth();
    void spinBoxFollowsItsRow_data();
    void spinBoxFollowsItsRow();
    void checkBoxFollowsItsOption();

    void followersHearChanges();
    void collatorFollowsSortOptions_data();
    void collatorFollowsSortOptions();

    void recentListsLoad_data();
    void recentListsLoad();
    void recentListsStoreEveryPlace();

    void indexTimeSwitches_data();
    void indexTimeSwitches();
    void indexTimeLists_data();
    void indexTimeLists();
};

void tst_Settings::initTestCase()
{
    // Never touch the real settings of whoever runs the tests.
    QVERIFY(settingsArePrivate());
}

void tst_Settings::init()
{
    removeSettingsFile();
    // Options are globals, so the values in memory are reset as well as the file.
    setOptionDefaults();
}

void tst_Settings::freshStoreGivesDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("Ignore_case_sort") << "Ignore_case_sort" << QVariant(true);
    QTest::newRow("NaturalSort") << "NaturalSort" << QVariant(false);
    QTest::newRow("EjectAfterIndexing") << "EjectAfterIndexing" << QVariant(true);
    QTest::newRow("UseSystemScale") << "UseSystemScale" << QVariant(true);
    QTest::newRow("drive 0") << "Indexing_drive[0]" << QVariant(QStringLiteral("/"));
    QTest::newRow("drive 1") << "Indexing_drive[1]" << QVariant(QStringLiteral("/"));
    QTest::newRow("Extract_diz") << "Extract_diz" << QVariant(2);
    QTest::newRow("Indent_members") << "Indent_members" << QVariant(5);
    QTest::newRow("NrecentFiles") << "NrecentFiles" << QVariant(4);
    QTest::newRow("NrecentDirs") << "NrecentDirs" << QVariant(4);
    // The thread default follows the machine, so the expectation is computed, not written out.
    QTest::newRow("Max_threads") << "Max_threads" << QVariant(idealThreadCount());
    QTest::newRow("ToolTipFontSize") << "ToolTipFontSize" << QVariant(15);
    QTest::newRow("Max_bunch") << "Max_bunch" << QVariant(100000u);
    QTest::newRow("Maxsubs_increment") << "Maxsubs_increment" << QVariant(10000u);
    QTest::newRow("Maxdisks_initial") << "Maxdisks_initial" << QVariant(5000u);
    QTest::newRow("Next_serial_number") << "Next_serial_number" << QVariant(0u);
    QTest::newRow("Max_comment_length") << "Max_comment_length" << QVariant(64);
    // The string option defaults to empty, unlike the drive entries, which default to "/".
    QTest::newRow("Serialization_format") << "Serialization_format" << QVariant(QString());
    QTest::newRow("Extract_opt") << "Extract_opt" << QVariant(1);
    QTest::newRow("FileUseAltColors") << "FileUseAltColors" << QVariant(true);
    QTest::newRow("File_row_height") << "File_row_height" << QVariant(25);
    QTest::newRow("even row colour") << "FileRowColor[0]" << QVariant(QColor(255, 250, 220));
    QTest::newRow("odd row colour") << "FileRowColor[1]" << QVariant(QColor(193, 206, 250));
    QTest::newRow("grid colour") << "FileGridColor" << QVariant(QColor(Qt::lightGray));
    QTest::newRow("updated colour") << "UpdatedColor" << QVariant(QColor(Qt::red));
    QTest::newRow("file list font") << "Font_filelist" << QVariant(QApplication::font().toString());
}

void tst_Settings::freshStoreGivesDefaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    // Start from other values so a default that is never set shows up.
    setNonDefaultValues();
    loadStoredOptions();
    QCOMPARE(optionValue(key), expected);
}

void tst_Settings::roundTripKeepsEveryValue()
{
    const QStringList fixed = setNonDefaultValues(allSets);
    // Only a single processor leaves an option no other value.
    QCOMPARE(fixed, idealThreadCount() == 1 ? QStringList{QStringLiteral("Max_threads")} : QStringList());
    const QVariantMap defaults = defaultsOf(allSets);
    const QVariantMap changed = snapshot(allSets);
    // Every changed value must differ from its default, or the round trip could pass without
    // proving anything.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        QVERIFY2(it.value() != defaults.value(it.key()) || fixed.contains(it.key()),
                 qPrintable(it.key() + QStringLiteral(" is unchanged")));
    saveOptionValues();
    saveAppearanceSettings();

    // Resetting in memory must reach every set, windowOptions included, or the comparison with
    // defaults fails.
    setOptionDefaults();
    QCOMPARE(snapshot(allSets), defaults);

    rereadAsAtStart();
    loadStoredOptions();
    // Only the loaded sets are compared, because loadStoredOptions does not read windowOptions.
    const QVariantMap loaded = snapshot(loadedSets);
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        QVERIFY2(it.value() == changed.value(it.key()),
                 qPrintable(QStringLiteral("%1: stored %2, loaded %3")
                                .arg(it.key(), changed.value(it.key()).toString(), it.value().toString())));
}

void tst_Settings::everyKeyOnce()
{
    QStringList keys;
    for (const OptionSet *set : allSets)
        for (OptionRow &row : *set)
            keys.append(row.key());
    const int count = keys.size();
    keys.removeDuplicates();
    QCOMPARE(keys.size(), count);
}

void tst_Settings::fileLayout()
{
    // As an earlier build wrote them.
    for (const char *key : {"Indexing_drive_letter[0]", "Indexing_drive_letter[1]"})
        ScopedSettings(SettingsScope::Options).setValue(QLatin1String(key), 47);
    setNonDefaultValues();
    saveOptionValues();
    saveAppearanceSettings();
    RecentList files(10), dirs(10);
    files.add(QStringLiteral("/data/disks.kcat"));
    storeRecentLists(files, dirs);
    QWidget window;
    storeWindowGeometry(&window, QStringLiteral("MainGeometry"));
    // Index-time filters, the application scope, the recent lists and the geometry are written as
    // well, so every scope is in the file.
    ScopedSettings(SettingsScope::IndexTimeFilters).setValue(QStringLiteral("ExcludeFileListCount"), 0);
    ScopedSettings(SettingsScope::Application).setValue(QStringLiteral("welcomeShown"), true);

    // One file for every scope; no stray files named after a scope.
    const QFileInfo file(settingsFile());
    QCOMPARE(file.fileName(), QStringLiteral("Kestrava.conf"));
    QCOMPARE(file.dir().dirName(), QStringLiteral("Brenmor"));
    // One file serves every scope, and nothing else lies in its directory.
    QCOMPARE(file.dir().entryList(QDir::Files), QStringList{QStringLiteral("Kestrava.conf")});

    const QMap<QString, QStringList> sections = readSections();
    // QMap sorts its keys, so the sections come in name order. Index-time filters have no section
    // of their own and sit under Options.
    QCOMPARE(sections.keys(), (QStringList{QStringLiteral("General"), QStringLiteral("Geometry"),
                                           QStringLiteral("Options"), QStringLiteral("Recent")}));
    QCOMPARE(sections[QStringLiteral("General")], QStringList{QStringLiteral("welcomeShown=true")});

    const QStringList options = sections[QStringLiteral("Options")];
    // 999999 is the value otherValue picks for Max_bunch, highest - 1, which proves the value, not
    // the default, was written.
    QVERIFY(options.contains(QStringLiteral("Max_bunch=999999")));
    // 4294967294 is the largest quint32 minus one, the value otherValue picks when the range
    // reaches the type's end.
    QVERIFY(options.contains(QStringLiteral("Next_serial_number=4294967294")));
    // The file encodes the brackets in keys as %5B and %5D, but writes the text itself as is.
    QVERIFY(options.contains(QStringLiteral("Indexing_drive%5B0%5D=Диск №%1 – Ärger")));
    // Drive letters mean nothing here: those stored before are gone.
    QVERIFY(!options.join(QLatin1Char('\n')).contains(QLatin1String("letter")));
    // The index-time scope is stored as a group inside the Options section.
    QVERIFY(options.contains(QStringLiteral("IndexTimeFiltering\\ExcludeFileListCount=0")));
    // Non-ASCII text is stored readable, not as escapes.
    QVERIFY(options.contains(QStringLiteral("Serialization_format=Диск №%1 – Ärger")));

    QVERIFY(sections[QStringLiteral("Recent")].contains(QStringLiteral("recent_files%5B0%5D=/data/disks.kcat")));
    const QStringList geometry = sections[QStringLiteral("Geometry")];
    // Maximized comes first, followed by the position and the size. Their values depend on the
    // platform, so only the key prefixes are checked.
    QCOMPARE(geometry, (QStringList{QStringLiteral("MainGeometryMaximized=false"), geometry.value(1),
                                    geometry.value(2)}));
    QVERIFY(geometry[1].startsWith(QLatin1String("MainGeometryPos=")));
    QVERIFY(geometry[2].startsWith(QLatin1String("MainGeometrySize=")));
}

void tst_Settings::storedValuesAreClamped_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qlonglong>("expected");

    // Just outside each end of every range.
    for (const OptionSet *set : loadedSets) {
        for (OptionRow &row : *set) {
            visitOption(row, [&](const auto &option) {
                using T = std::decay_t<decltype(option.value())>;
                if constexpr (isNumber<T>) {
                    const QByteArray key = row.key().toUtf8();
                    if (option.lowest() > std::numeric_limits<T>::lowest())
                        QTest::newRow(key + " below") << row.key() << QVariant(qlonglong(option.lowest()) - 1)
                                                      << qlonglong(option.lowest());
                    if (option.highest() < std::numeric_limits<T>::max())
                        QTest::newRow(key + " above") << row.key() << QVariant(qlonglong(option.highest()) + 1)
                                                      << qlonglong(option.highest());
                }
            });
        }
    }

    const qlonglong ideal = idealThreadCount();
    QTest::newRow("Max_threads ideal") << "Max_threads" << QVariant(int(ideal)) << ideal;
    // Text that is not a number gives a low value instead of failing: 1 for Max_threads and 1000
    // for Max_bunch, the low ends of their ranges in spinBoxFollowsItsRow, and 0 for the other
    // two.
    QTest::newRow("Max_threads not a number") << "Max_threads" << QVariant(QStringLiteral("many")) << 1LL;
    QTest::newRow("Max_bunch 1000") << "Max_bunch" << QVariant(1000) << 1000LL;
    QTest::newRow("Max_bunch 1000000") << "Max_bunch" << QVariant(1000000) << 1000000LL;
    QTest::newRow("Max_bunch not a number") << "Max_bunch" << QVariant(QStringLiteral("lots")) << 1000LL;
    // 3000000000 does not fit an int, and the range ends at 2147483647, so the value is clamped to
    // that.
    QTest::newRow("Maxfiles_initial huge") << "Maxfiles_initial" << QVariant(3000000000u) << 2147483647LL;
    QTest::newRow("Indent_members not a number") << "Indent_members" << QVariant(QStringLiteral("five")) << 0LL;
    QTest::newRow("Next_serial_number not a number") << "Next_serial_number" << QVariant(QStringLiteral("x7"))
                                                     << 0LL;
}

void tst_Settings::storedValuesAreClamped()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(qlonglong, expected);

    // The raw value is written under the option's key as a start would find it.
    ScopedSettings(SettingsScope::Options).setValue(key, stored);
    loadStoredOptions();
    QCOMPARE(optionValue(key).toLongLong(), expected);
    // Clamping works on the loaded value only; the file keeps what was stored.
    QCOMPARE(ScopedSettings(SettingsScope::Options).value(key).toString(), stored.toString());
}

void tst_Settings::blackRowColourResetsBoth_data()
{
    QTest::addColumn<QColor>("even");
    QTest::addColumn<QColor>("odd");
    QTest::addColumn<bool>("reset");

    // With nothing stored, both colours keep their defaults and no reset is reported.
    QTest::newRow("nothing stored") << QColor() << QColor() << false;
    // One black row colour resets both rows to their defaults, even though the other row's colour
    // is valid.
    QTest::newRow("even row black") << QColor(Qt::black) << QColor(1, 2, 3) << true;
    QTest::newRow("odd row black") << QColor(1, 2, 3) << QColor(Qt::black) << true;
    // Only opaque pure black triggers the reset. Transparent black and nearly black colours load
    // as stored.
    QTest::newRow("transparent black") << QColor(0, 0, 0, 0) << QColor(1, 2, 3) << false;
    QTest::newRow("almost black") << QColor(0, 0, 1) << QColor(1, 0, 0) << false;
}

void tst_Settings::blackRowColourResetsBoth()
{
    QFETCH(QColor, even);
    QFETCH(QColor, odd);
    QFETCH(bool, reset);

    // The case with nothing stored writes no keys at all.
    if (even.isValid()) {
        ScopedSettings settings(SettingsScope::Options);
        settings.setValue(QStringLiteral("FileRowColor[0]"), even);
        settings.setValue(QStringLiteral("FileRowColor[1]"), odd);
    }
    // A reset or a missing value gives the default for that row, and any other case keeps the
    // stored colour.
    const QColor expectedEven = reset || !even.isValid() ? QColor(255, 250, 220) : even;
    const QColor expectedOdd = reset || !odd.isValid() ? QColor(193, 206, 250) : odd;

    setOptionDefaults();
    // readAppearanceSettings reports whether it reset the colours.
    QCOMPARE(readAppearanceSettings(), reset);
    QCOMPARE(FileRowColor[0].value(), expectedEven);
    QCOMPARE(FileRowColor[1].value(), expectedOdd);

    // At start the reset is told once, and only then.
    ScriptedHost host;
    // Starting the window loads the settings again. Any reset message reaches the host at this
    // point.
    StartedWindow window(catalogue);
    QCOMPARE(host.messages.size(), reset ? 1 : 0);
    if (reset)
        QCOMPARE(host.messages.first().title, QStringLiteral("Bad saved colors"));
    QCOMPARE(FileRowColor[0].value(), expectedEven);
    QCOMPARE(FileRowColor[1].value(), expectedOdd);
    // The reset colours are stored only when the user leaves through Exit.
    if (even.isValid())
        QCOMPARE(ScopedSettings(SettingsScope::Options).value(QStringLiteral("FileRowColor[0]")).value<QColor>(), even);
    // No recent entries were stored, so both recent menus start empty.
    QCOMPARE(window.recentMenus().files().size(), 0);
    QCOMPARE(window.recentMenus().directories().size(), 0);
}

void tst_Settings::spinBoxFollowsItsRow_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("shown");

    const int ideal = idealThreadCount();
    QTest::newRow("in range") << "Indent_members" << 12LL << 0 << 99 << 12;
    // 200 lies above the 0..99 range, so the box shows 99. Applying then stores 99 as a change.
    QTest::newRow("above the range shows clamped") << "Max_comment_length" << 200LL << 0 << 99 << 99;
    // The upper end comes from idealThreadCount() at run time. A stored 1000 is shown as that
    // count.
    QTest::newRow("range known at run time") << "Max_threads" << 1000LL << 1 << ideal << ideal;
    QTest::newRow("unsigned") << "Max_bunch" << 2500LL << 1000 << 1000000 << 2500;
    // A spin box holds an int, so the quint32 range is capped at 2147483647.
    QTest::newRow("unsigned up to the largest int") << "Maxfiles_initial" << 7LL << 0 << 2147483647 << 7;
}

void tst_Settings::spinBoxFollowsItsRow()
{
    QFETCH(QString, key);
    QFETCH(qlonglong, value);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    QFETCH(int, shown);

    visitOption(optionRow(key), [&](auto &option) {
        using T = std::decay_t<decltype(option.value())>;
        if constexpr (isNumber<T>) {
            // Assigning does not clamp. The option keeps 200 until applyOption takes the value the
            // box shows.
            option = T(value);
            QSpinBox box;
            // The box starts with an unrelated range, so the checks prove that showOption replaced
            // it.
            box.setRange(-5, 5);
            showOption(&box, option);
            QCOMPARE(box.minimum(), lowest);
            QCOMPARE(box.maximum(), highest);
            QCOMPARE(box.value(), shown);
            // What the box shows is what applying gives, and only a change counts.
            QCOMPARE(applyOption(option, &box), shown != value);
            QCOMPARE(qlonglong(option.value()), qlonglong(shown));
            // A second apply finds the box equal to the option and reports no change.
            QVERIFY(!applyOption(option, &box));
        } else {
            QFAIL("not a number option");
        }
    });
}

void tst_Settings::checkBoxFollowsItsOption()
{
    QCheckBox box;
    for (const bool value : {true, false}) {
        Makebak = value;
        showOption(&box, Makebak);
        QCOMPARE(box.isChecked(), value);
        // Applying an unchanged box reports nothing. Toggling the box makes the next apply change
        // the option.
        QVERIFY(!applyOption(Makebak, &box));
        box.setChecked(!value);
        QVERIFY(applyOption(Makebak, &box));
        QCOMPARE(bool(Makebak), !value);
    }
}

void tst_Settings::followersHearChanges()
{
    int calls = 0;
    ChangeFollower follower = followChanges({&Makebak, &Max_bunch}, [&calls] { ++calls; });
    Makebak = !Makebak;
    QCOMPARE(calls, 1);
    // Assigning the current value again does not notify.
    Makebak = Makebak.value();
    QCOMPARE(calls, 1);
    {
        // Two changes applied together reach the follower once, at the end.
        const ChangeBatch changes;
        // Inside the batch neither change reaches the follower. When the batch is destroyed, the
        // follower is called once.
        Makebak = !Makebak;
        Max_bunch = Max_bunch + 1;
        QCOMPARE(calls, 1);
    }
    QCOMPARE(calls, 2);
    ScopedSettings(SettingsScope::Options).setValue(QStringLiteral("Max_bunch"), 123456);
    // Loading a stored value that differs from the current one notifies once for the whole load.
    loadOptionValues();
    QCOMPARE(calls, 3);
    // Returning both options to their defaults changes them, so the follower is called again.
    storedOptions.setDefaults();
    QCOMPARE(calls, 4);
    // After the reset the follower is detached, so later changes no longer count.
    follower.reset();
    Makebak = !Makebak;
    QCOMPARE(calls, 4);

    // A switch tells only of a real change.
    FollowedSwitch hide;
    int switchCalls = 0;
    const ChangeFollower switchFollower = followChanges({&hide}, [&switchCalls] { ++switchCalls; });
    hide.set(false);
    QCOMPARE(switchCalls, 0);
    hide.set(true);
    QVERIFY(hide.isOn());
    QCOMPARE(switchCalls, 1);
    hide.set(true);
    QCOMPARE(switchCalls, 1);
}

void tst_Settings::collatorFollowsSortOptions_data()
{
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<bool>("natural");
    QTest::addColumn<bool>("changedTogether");

    QTest::newRow("case, plain") << false << false << false;
    QTest::newRow("no case, natural") << true << true << false;
    QTest::newRow("case, natural, together") << false << true << true;
    QTest::newRow("no case, plain, together") << true << false << true;
}

void tst_Settings::collatorFollowsSortOptions()
{
    QFETCH(bool, ignoreCase);
    QFETCH(bool, natural);
    QFETCH(bool, changedTogether);

    // The options start opposite to the row's values, so each row changes both before checking the
    // collator.
    Ignore_case_sort = !ignoreCase;
    NaturalSort = !natural;
    setUpCollators();
    {
        // With the batch, both options change before the collator is told. Without it, each change
        // arrives alone. The result must be the same either way.
        std::optional<ChangeBatch> changes;
        if (changedTogether)
            changes.emplace();
        Ignore_case_sort = ignoreCase;
        NaturalSort = natural;
    }
    QCOMPARE(sortCollator().caseSensitivity(), ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    QCOMPARE(sortCollator().numericMode(), natural);
    // "Disk9" sorts before "Disk10" only in numeric mode. Plain comparison puts '1' before '9'.
    QCOMPARE(sortCollator().compare(QStringLiteral("Disk9"), QStringLiteral("Disk10")) < 0, natural);
    QCOMPARE(sortCollator().compare(QStringLiteral("disk"), QStringLiteral("Disk")) == 0, ignoreCase);
    // The duplicate searches' collator stays as it is.
    QCOMPARE(duplicateCollator().caseSensitivity(), Qt::CaseInsensitive);
    QVERIFY(!duplicateCollator().numericMode());
}

void tst_Settings::recentListsLoad_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("storedPins");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("expectedPins");

    const QString a = QStringLiteral("/disks/a.kcat"), b = QStringLiteral("/disks/b.kcat"),
                  c = QStringLiteral("/disks/c.kcat"), d = QStringLiteral("/disks/d.kcat");
    QTest::newRow("nothing stored") << 4 << QStringList() << QString() << QStringList() << QString();
    QTest::newRow("all loaded in order") << 4 << QStringList{a, b, c} << "000" << QStringList{a, b, c} << "000";
    // An empty entry ends the list, so c, though stored after it, is not loaded.
    QTest::newRow("empty second entry ends the list")
        << 4 << QStringList{a, QString(), c} << "000" << QStringList{a} << "0";
    // Pinned entries move to the front, and both groups keep their stored order: b and d, then a
    // and c.
    QTest::newRow("pinned entries come first") << 4 << QStringList{a, b, c, d} << "0101" << QStringList{b, d, a, c}
                                               << "1100";
    QTest::newRow("entries beyond the count ignored")
        << 2 << QStringList{a, b, c} << "000" << QStringList{a, b} << "00";
    QTest::newRow("count 0 loads nothing") << 0 << QStringList{a} << "0" << QStringList() << QString();
    // A repeated path is kept only at its first place.
    QTest::newRow("duplicate stored once") << 4 << QStringList{a, b, a} << "000" << QStringList{a, b} << "00";
    // Paths are compared with case, so both spellings stay.
    QTest::newRow("names differing in case are two files")
        << 4 << QStringList{a, a.toUpper()} << "00" << QStringList{a, a.toUpper()} << "00";
}

void tst_Settings::recentListsLoad()
{
    QFETCH(int, count);
    QFETCH(QStringList, stored);
    QFETCH(QString, storedPins);
    QFETCH(QStringList, expected);
    QFETCH(QString, expectedPins);

    // Directories get other paths, so mixed-up keys show.
    const QString dirPrefix = QStringLiteral("/dirs");
    {
        ScopedSettings settings(SettingsScope::Recent);
        for (int i = 0; i < stored.size(); ++i) {
            // storedPins has one character per stored entry, and '1' marks a pinned one.
            const bool pinned = storedPins[i] == QLatin1Char('1');
            settings.setValue(QStringLiteral("recent_files[%1]").arg(i), stored[i]);
            settings.setValue(QStringLiteral("recent_files_pinned[%1]").arg(i), pinned);
            // Directory entries get the "/dirs" prefix, while an empty entry stays empty and still
            // ends the list.
            settings.setValue(QStringLiteral("recent_dirs[%1]").arg(i), withPrefix(dirPrefix, {stored[i]}).first());
            settings.setValue(QStringLiteral("recent_dirs_pinned[%1]").arg(i), pinned);
        }
    }
    // The lists are built with room for 10, but loading must set their maximum to the stored
    // count.
    NrecentFiles = NrecentDirs = count;
    RecentList files(10), dirs(10);
    loadRecentLists(files, dirs);

    QCOMPARE(files.maximum(), count);
    QCOMPARE(dirs.maximum(), count);
    QStringList loadedFiles, loadedDirs;
    QString filePins, dirPins;
    for (int i = 0; i < files.size(); ++i) {
        loadedFiles.append(files.at(i));
        filePins.append(files.isPinned(i) ? QLatin1Char('1') : QLatin1Char('0'));
    }
    for (int i = 0; i < dirs.size(); ++i) {
        loadedDirs.append(dirs.at(i));
        dirPins.append(dirs.isPinned(i) ? QLatin1Char('1') : QLatin1Char('0'));
    }
    QCOMPARE(loadedFiles, expected);
    QCOMPARE(filePins, expectedPins);
    QCOMPARE(loadedDirs, withPrefix(dirPrefix, expected));
    QCOMPARE(dirPins, expectedPins);
}

void tst_Settings::recentListsStoreEveryPlace()
{
    // A key left from a longer list must not survive the store.
    ScopedSettings(SettingsScope::Recent).setValue(QStringLiteral("recent_files[7]"), QStringLiteral("/old.kcat"));

    NrecentFiles = 4;
    NrecentDirs = 2;
    RecentList files(NrecentFiles), dirs(NrecentDirs);
    files.add(QStringLiteral("/disks/b.kcat"));
    files.add(QStringLiteral("/disks/a.kcat"));
    // add puts each new path first, giving a then b. Pinning place 1 pins b, which then moves to
    // the front: b pinned, a not.
    files.togglePin(1);
    storeRecentLists(files, dirs);

    {
        ScopedSettings settings(SettingsScope::Recent);
        QStringList keys = settings.childKeys();
        keys.sort();
        // Every place up to each list's count is written, empty or not, and the key at place 7 is
        // gone.
        QCOMPARE(keys, (QStringList{QStringLiteral("recent_dirs[0]"), QStringLiteral("recent_dirs[1]"),
                                    QStringLiteral("recent_dirs_pinned[0]"), QStringLiteral("recent_dirs_pinned[1]"),
                                    QStringLiteral("recent_files[0]"), QStringLiteral("recent_files[1]"),
                                    QStringLiteral("recent_files[2]"), QStringLiteral("recent_files[3]"),
                                    QStringLiteral("recent_files_pinned[0]"), QStringLiteral("recent_files_pinned[1]"),
                                    QStringLiteral("recent_files_pinned[2]"),
                                    QStringLiteral("recent_files_pinned[3]")}));
        QCOMPARE(settings.value(QStringLiteral("recent_files[0]")).toString(), QStringLiteral("/disks/b.kcat"));
        QCOMPARE(settings.value(QStringLiteral("recent_files_pinned[0]")).toBool(), true);
        QCOMPARE(settings.value(QStringLiteral("recent_files[1]")).toString(), QStringLiteral("/disks/a.kcat"));
        // Unused places are written as empty and unpinned.
        QCOMPARE(settings.value(QStringLiteral("recent_files[2]")).toString(), QString());
        QCOMPARE(settings.value(QStringLiteral("recent_files[3]")).toString(), QString());
        QCOMPARE(settings.value(QStringLiteral("recent_files_pinned[3]")).toBool(), false);
    }

    RecentList loadedFiles(10), loadedDirs(10);
    loadRecentLists(loadedFiles, loadedDirs);
    // The empty entry at place 2 ends the loaded list after two paths, and the empty directory
    // list loads nothing.
    QCOMPARE(loadedFiles.size(), 2);
    QCOMPARE(loadedFiles.at(0), QStringLiteral("/disks/b.kcat"));
    QVERIFY(loadedFiles.isPinned(0));
    QCOMPARE(loadedFiles.at(1), QStringLiteral("/disks/a.kcat"));
    QVERIFY(!loadedFiles.isPinned(1));
    QCOMPARE(loadedDirs.size(), 0);
}

void tst_Settings::indexTimeSwitches_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("file exclude") << "IndexTimeFileExclude";
    QTest::newRow("file include") << "IndexTimeFileInclude";
    QTest::newRow("dir exclude") << "IndexTimeDirExclude";
    QTest::newRow("dir include") << "IndexTimeDirInclude";
}

void tst_Settings::indexTimeSwitches()
{
    QFETCH(QString, key);

    // Only one switch is stored. Every switch that is missing must load as off.
    ScopedSettings(SettingsScope::IndexTimeFilters).setValue(key, true);
    const IndexTimeFilterLists filters = loadIndexTimeFilterSettings();
    // Only the stored switch is on; missing ones fall back to off.
    QCOMPARE(filters.fileExclude, key == QLatin1String("IndexTimeFileExclude"));
    QCOMPARE(filters.fileInclude, key == QLatin1String("IndexTimeFileInclude"));
    QCOMPARE(filters.dirExclude, key == QLatin1String("IndexTimeDirExclude"));
    QCOMPARE(filters.dirInclude, key == QLatin1String("IndexTimeDirInclude"));
}

void tst_Settings::indexTimeLists_data()
{
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");

    const QStringList three{QStringLiteral("*.tmp"), QStringLiteral("*.bak"), QStringLiteral("Thumbs.db")};
    QTest::newRow("nothing stored") << QVariant() << QStringList() << QStringList();
    // Entries are sorted by code point, so "C" comes before "a", and exact duplicates go. "c" and
    // "C" both stay.
    QTest::newRow("sorted, duplicates removed")
        << QVariant(6)
        << QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C"),
                       QStringLiteral("a"), QStringLiteral("c")}
        << QStringList{QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("empty entries skipped")
        << QVariant(4) << QStringList{QStringLiteral("x"), QString(), QStringLiteral("y"), QString()}
        << QStringList{QStringLiteral("x"), QStringLiteral("y")};
    // Only the first two entries are read, *.tmp and *.bak, and they are then sorted.
    QTest::newRow("count below stored entries") << QVariant(2) << three
                                                << QStringList{QStringLiteral("*.bak"), QStringLiteral("*.tmp")};
    // A count far beyond the stored entries reads all three and no more.
    QTest::newRow("huge count") << QVariant(2000000000) << three
                                << QStringList{QStringLiteral("*.bak"), QStringLiteral("*.tmp"),
                                               QStringLiteral("Thumbs.db")};
    // A negative count or text that is not a number loads no entries.
    QTest::newRow("negative count") << QVariant(-1) << three << QStringList();
    QTest::newRow("count not a number") << QVariant(QStringLiteral("three")) << three << QStringList();
}

void tst_Settings::indexTimeLists()
{
    QFETCH(QVariant, count);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);

    // Each list gets its own prefix, so mixed-up keys show.
    const QStringList names{QStringLiteral("ExcludeFileList"), QStringLiteral("IncludeFileList"),
                            QStringLiteral("ExcludeDirList"), QStringLiteral("IncludeDirList")};
    {
        ScopedSettings settings(SettingsScope::IndexTimeFilters);
        for (const QString &name : names) {
            // The row without a count stores no count key at all.
            if (count.isValid())
                settings.setValue(name + QStringLiteral("Count"), count);
            // Each list's entries carry that list's name as a prefix. Sorting keeps the same
            // order, so one expectation serves all four lists.
            const QStringList entries = withPrefix(name + QLatin1Char(':'), stored);
            for (int i = 0; i < entries.size(); ++i)
                settings.setValue(name + QStringLiteral("[%1]").arg(i), entries[i]);
        }
    }
    const IndexTimeFilterLists filters = loadIndexTimeFilterSettings();
    QCOMPARE(filters.excludeFiles, withPrefix(names[0] + QLatin1Char(':'), expected));
    QCOMPARE(filters.includeFiles, withPrefix(names[1] + QLatin1Char(':'), expected));
    QCOMPARE(filters.excludeDirs, withPrefix(names[2] + QLatin1Char(':'), expected));
    QCOMPARE(filters.includeDirs, withPrefix(names[3] + QLatin1Char(':'), expected));
}

QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
