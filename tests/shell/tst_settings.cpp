// Option defaults, the stored form of every option and how stored values are
// read back: clamped, reset or ignored.

#include "catalog/optionValues.h"
#include "indexing/indexTimeFilters.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "shell/appearanceOptions.h"
#include "shell/mainWindow.h"
#include "shell/recentList.h"
#include "shell/settingsLoader.h"
#include "shell/settingsStore.h"
#include "shell/windowGeometry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <functional>

namespace {

// The drive letter is stored as a char; fromLatin1 maps bytes above 127 to U+0080 to U+00FF
// instead of passing through a negative value.
QChar driveLetter(int index)
{
    return QChar::fromLatin1(Indexing_drive_letter[index]);
}

// Every option that loadOptionValues and readAppearanceSettings handle, by key,
// in a form QVariant can compare.
#define OPTION(name) {QStringLiteral(#name), [] { return QVariant(name); }}
// Built once, but each lambda reads its global when called, so snapshot and optionValue see
// current values. The macro uses the variable's own name as the key.
const QList<QPair<QString, std::function<QVariant()>>> &storedOptions()
{
    static const QList<QPair<QString, std::function<QVariant()>>> options = {
        OPTION(Always_diz_contents), OPTION(Copy_across_subdirs), OPTION(DateOnly), OPTION(NaturalSort),
        OPTION(EjectAfterIndexing), OPTION(HelpMenuRight), OPTION(Ignore_arc_ext), OPTION(Ignore_case_sort),
        OPTION(Index_hidden), OPTION(IndexTimeFiltering), OPTION(Makebak), OPTION(Query_extract),
        OPTION(Skip_NTFS_mounted), OPTION(Store_arc_path), OPTION(Store_relative_path), OPTION(UseSystemScale),
        {QStringLiteral("Indexing_drive_letter[0]"), [] { return QVariant(driveLetter(0)); }},
        {QStringLiteral("Indexing_drive_letter[1]"), [] { return QVariant(driveLetter(1)); }},
        OPTION(Case_option_indexing), OPTION(disksize_unit), OPTION(Extract_diz), OPTION(Filesize_unit),
        OPTION(Indent_members), OPTION(NrecentDirs), OPTION(NrecentFiles), OPTION(Fade_time), OPTION(Max_threads),
        OPTION(ToolTipFontSize), OPTION(StatusBarFontSize), OPTION(Max_bunch), OPTION(Maxfiles_increment),
        OPTION(Maxsubs_increment), OPTION(Maxdisks_increment), OPTION(Maxfiles_initial), OPTION(Maxsubs_initial),
        OPTION(Maxdisks_initial), OPTION(Next_serial_number), OPTION(Max_category_length),
        OPTION(Max_comment_length), OPTION(Max_extra_length), OPTION(Serialization_format), OPTION(Extract_opt),
        OPTION(FileUseAltColors), OPTION(UseModernStyle), OPTION(File_row_height),
        {QStringLiteral("FileRowColor[0]"), [] { return QVariant(FileRowColor[0]); }},
        {QStringLiteral("FileRowColor[1]"), [] { return QVariant(FileRowColor[1]); }},
        OPTION(FileGridColor), OPTION(UpdatedColor),
        {QStringLiteral("Font_filelist"), [] { return QVariant(fileListFont.toString()); }},
    };
    return options;
}
#undef OPTION

// Linear search. An unknown key ends the whole run through qFatal, so a misspelt data row cannot
// pass unnoticed.
QVariant optionValue(const QString &key)
{
    for (const auto &option : storedOptions())
        if (option.first == key)
            return option.second();
    qFatal("unknown option %s", qPrintable(key));
}

// Maps each listed key to its current value, so two snapshots can be compared key by key.
QVariantMap snapshot()
{
    QVariantMap values;
    for (const auto &option : storedOptions())
        values.insert(option.first, option.second());
    return values;
}

// A valid value other than the default for everything that is stored.
void setNonDefaultValues()
{
    // Starting from defaults makes every flag toggle away from its default. The numbers stay
    // inside their clamping ranges, some at an edge: Maxfiles_initial below 2147483647,
    // Next_serial_number above the int range, and Max_threads at the minimum 1.
    setOptionDefaults();
    for (bool *flag : {&Always_diz_contents, &Copy_across_subdirs, &DateOnly, &NaturalSort, &EjectAfterIndexing,
                       &HelpMenuRight, &Ignore_arc_ext, &Ignore_case_sort, &Index_hidden, &IndexTimeFiltering,
                       &Makebak, &Query_extract, &Skip_NTFS_mounted, &Store_arc_path, &Store_relative_path,
                       &UseSystemScale, &FileUseAltColors, &UseModernStyle})
        *flag = !*flag;
    Indexing_drive_letter[0] = 'Q';
    Indexing_drive_letter[1] = char(0xD6); // a Latin-1 letter above 127 must not turn negative
    Case_option_indexing = 2;
    disksize_unit = 1;
    Extract_diz = 0;
    Filesize_unit = 2;
    Indent_members = 12;
    NrecentDirs = 7;
    NrecentFiles = 9;
    Fade_time = 0;
    Max_threads = 1;
    ToolTipFontSize = 11;
    StatusBarFontSize = 12;
    Max_bunch = 2500;
    Maxfiles_increment = 7;
    Maxsubs_increment = 8;
    Maxdisks_increment = 9;
    Maxfiles_initial = 2000000000u;
    Maxsubs_initial = 0;
    Maxdisks_initial = 3;
    Next_serial_number = 4000000000u;
    Max_category_length = 10;
    Max_comment_length = 99;
    Max_extra_length = 0;
    // Non-ASCII text must load back unchanged.
    Serialization_format = QStringLiteral("Диск №%1 – Ärger");
    Extract_opt = 2;
    File_row_height = 40;
    // Neither colour is black or a default; the second has alpha 128, which must survive storing.
    FileRowColor[0] = QColor(1, 2, 3);
    FileRowColor[1] = QColor(250, 240, 230, 128);
    FileGridColor = QColor(10, 20, 30);
    UpdatedColor = QColor(Qt::darkGreen);
    fileListFont = QFont(QStringLiteral("DejaVu Serif"), 13, QFont::Bold, true);
}

// What loadSettings does with the options, without a window.
void loadStoredOptions()
{
    // Defaults come first, so a key missing from the store keeps its default; appearance is read
    // before the other options.
    setOptionDefaults();
    readAppearanceSettings();
    loadOptionValues();
}

// Qt keeps what it wrote in memory, typed; a start reads only text. Changing
// the file's size makes the next settings object parse it again.
void rereadAsAtStart()
{
    // Append mode keeps the contents; the newline only changes the size. If the open fails,
    // QVERIFY marks the test failed but returns only from this helper.
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::Append));
    file.write("\n");
}

// The raw file as sections, each with its "key=value" lines.
QMap<QString, QStringList> readSections()
{
    // A missing file gives an empty map. Headers lose their brackets, and lines before any header
    // would fall under an empty name.
    QFile file(settingsFile());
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

// Empty entries stay empty, so an empty stored entry still ends a list after prefixing.
QStringList withPrefix(const QString &prefix, const QStringList &entries)
{
    QStringList result;
    for (const QString &entry : entries)
        result.append(entry.isEmpty() ? entry : prefix + entry);
    return result;
}

} // namespace

class tst_Settings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void freshStoreGivesDefaults_data();
    void freshStoreGivesDefaults();
    void roundTripKeepsEveryValue();
    void fileLayout();
    void storedValuesAreClamped_data();
    void storedValuesAreClamped();
    void blackRowColourResetsBoth_data();
    void blackRowColourResetsBoth();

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

// Each test starts with no file and every option at its default.
void tst_Settings::init()
{
    removeSettingsFile();
    setOptionDefaults();
}

// The default of each sampled option after loading from an empty store. Max_threads follows the
// machine's ideal thread count and the font follows the application font.
void tst_Settings::freshStoreGivesDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("Ignore_case_sort") << "Ignore_case_sort" << QVariant(true);
    QTest::newRow("NaturalSort") << "NaturalSort" << QVariant(false);
    QTest::newRow("EjectAfterIndexing") << "EjectAfterIndexing" << QVariant(true);
    QTest::newRow("UseSystemScale") << "UseSystemScale" << QVariant(true);
    QTest::newRow("drive letter 0") << "Indexing_drive_letter[0]" << QVariant(QChar::fromLatin1('A'));
    QTest::newRow("drive letter 1") << "Indexing_drive_letter[1]" << QVariant(QChar::fromLatin1('B'));
    QTest::newRow("Extract_diz") << "Extract_diz" << QVariant(2);
    QTest::newRow("Indent_members") << "Indent_members" << QVariant(5);
    QTest::newRow("NrecentFiles") << "NrecentFiles" << QVariant(4);
    QTest::newRow("NrecentDirs") << "NrecentDirs" << QVariant(4);
    QTest::newRow("Max_threads") << "Max_threads" << QVariant(idealThreadCount());
    QTest::newRow("ToolTipFontSize") << "ToolTipFontSize" << QVariant(15);
    QTest::newRow("Max_bunch") << "Max_bunch" << QVariant(100000u);
    QTest::newRow("Maxsubs_increment") << "Maxsubs_increment" << QVariant(10000u);
    QTest::newRow("Maxdisks_initial") << "Maxdisks_initial" << QVariant(5000u);
    QTest::newRow("Next_serial_number") << "Next_serial_number" << QVariant(0u);
    QTest::newRow("Max_comment_length") << "Max_comment_length" << QVariant(64);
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
    // The store is empty because init removed it, so each value must come from the defaults that
    // the load applies.
    loadStoredOptions();
    QCOMPARE(optionValue(key), expected);
}

// Each changed value must first differ from its default, or an option that is never stored would
// still pass. Then everything is saved, the file is parsed afresh, and each key must load back
// equal.
void tst_Settings::roundTripKeepsEveryValue()
{
    setOptionDefaults();
    const QVariantMap defaults = snapshot();
    setNonDefaultValues();
    const QVariantMap changed = snapshot();
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        if (it.key() == QLatin1String("Max_threads") && idealThreadCount() == 1)
            continue; // one core: 1 is both the default and the only valid value
        QVERIFY2(it.value() != defaults.value(it.key()), qPrintable(it.key() + QStringLiteral(" is unchanged")));
    }

    saveOptionValues();
    saveAppearanceSettings();
    rereadAsAtStart();
    loadStoredOptions();

    const QVariantMap loaded = snapshot();
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        QVERIFY2(loaded.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1: stored %2, loaded %3")
                                .arg(it.key(), it.value().toString(), loaded.value(it.key()).toString())));
}

// Writes every scope once, then checks the single file's name, its sections, the key escaping and
// the text form of some values.
void tst_Settings::fileLayout()
{
    setNonDefaultValues();
    saveOptionValues();
    saveAppearanceSettings();
    RecentList files(10), dirs(10);
    files.add(QStringLiteral("/data/disks.kcat"));
    storeRecentLists(files, dirs);
    QWidget window;
    storeWindowGeometry(&window, QStringLiteral("MainGeometry"));
    // One filter key is enough to show where that scope lands.
    ScopedSettings(SettingsScope::IndexTimeFilters).setValue(QStringLiteral("ExcludeFileListCount"), 0);
    ScopedSettings(SettingsScope::Application).setValue(QStringLiteral("welcomeShown"), true);

    // One file for every scope; no stray files named after a scope.
    const QFileInfo file(settingsFile());
    QCOMPARE(file.fileName(), QStringLiteral("Kestrava.conf"));
    QCOMPARE(file.dir().dirName(), QStringLiteral("Brenmor"));
    QCOMPARE(file.dir().entryList(QDir::Files), QStringList{QStringLiteral("Kestrava.conf")});

    const QMap<QString, QStringList> sections = readSections();
    QCOMPARE(sections.keys(), (QStringList{QStringLiteral("General"), QStringLiteral("Geometry"),
                                           QStringLiteral("Options"), QStringLiteral("Recent")}));
    QCOMPARE(sections[QStringLiteral("General")], QStringList{QStringLiteral("welcomeShown=true")});

    const QStringList options = sections[QStringLiteral("Options")];
    QVERIFY(options.contains(QStringLiteral("Max_bunch=2500")));
    QVERIFY(options.contains(QStringLiteral("Next_serial_number=4000000000")));
    // Brackets in keys are stored as %5B and %5D. Drive letters are stored as numbers: 81 for 'Q'
    // and 214 for the byte 0xD6, not a negative value.
    QVERIFY(options.contains(QStringLiteral("Indexing_drive_letter%5B0%5D=81")));
    QVERIFY(options.contains(QStringLiteral("Indexing_drive_letter%5B1%5D=214")));
    QVERIFY(options.contains(QStringLiteral("IndexTimeFiltering\\ExcludeFileListCount=0")));
    // Non-ASCII text is stored readable, not as escapes.
    QVERIFY(options.contains(QStringLiteral("Serialization_format=Диск №%1 – Ärger")));

    QVERIFY(sections[QStringLiteral("Recent")].contains(QStringLiteral("recent_files%5B0%5D=/data/disks.kcat")));
    const QStringList geometry = sections[QStringLiteral("Geometry")];
    // Exactly two geometry keys, position before size.
    QCOMPARE(geometry.size(), 2);
    QVERIFY(geometry[0].startsWith(QLatin1String("MainGeometryPos=")));
    QVERIFY(geometry[1].startsWith(QLatin1String("MainGeometrySize=")));
}

// Each row gives a stored value and the value that must load. Max_threads ends within 1 and the
// ideal count, Max_bunch within 1000 and 1000000, File_row_height within 5 and 99, and the recent
// counts within 0 and 10. Increments are at least 1 and Extract_opt stays within 0 and 2. Text
// that is not a number loads like a stored 0.
void tst_Settings::storedValuesAreClamped_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qlonglong>("expected");

    // The ideal thread count depends on the machine, so these rows read it at run time.
    const qlonglong ideal = idealThreadCount();
    QTest::newRow("Max_threads 0") << "Max_threads" << QVariant(0) << 1LL;
    QTest::newRow("Max_threads negative") << "Max_threads" << QVariant(-3) << 1LL;
    QTest::newRow("Max_threads above ideal") << "Max_threads" << QVariant(1000) << ideal;
    QTest::newRow("Max_threads ideal") << "Max_threads" << QVariant(int(ideal)) << ideal;
    QTest::newRow("Max_threads not a number") << "Max_threads" << QVariant(QStringLiteral("many")) << 1LL;
    QTest::newRow("Max_bunch 0") << "Max_bunch" << QVariant(0) << 1000LL;
    QTest::newRow("Max_bunch 999") << "Max_bunch" << QVariant(999) << 1000LL;
    QTest::newRow("Max_bunch 1000") << "Max_bunch" << QVariant(1000) << 1000LL;
    QTest::newRow("Max_bunch 1000000") << "Max_bunch" << QVariant(1000000) << 1000000LL;
    QTest::newRow("Max_bunch 5000000") << "Max_bunch" << QVariant(5000000) << 1000000LL;
    QTest::newRow("Max_bunch not a number") << "Max_bunch" << QVariant(QStringLiteral("lots")) << 1000LL;
    QTest::newRow("File_row_height 0") << "File_row_height" << QVariant(0) << 5LL;
    QTest::newRow("File_row_height 200") << "File_row_height" << QVariant(200) << 99LL;
    QTest::newRow("NrecentFiles 50") << "NrecentFiles" << QVariant(50) << 10LL;
    QTest::newRow("NrecentFiles negative") << "NrecentFiles" << QVariant(-1) << 0LL;
    QTest::newRow("NrecentDirs 11") << "NrecentDirs" << QVariant(11) << 10LL;
    QTest::newRow("Maxfiles_increment 0") << "Maxfiles_increment" << QVariant(0) << 1LL;
    QTest::newRow("Maxsubs_increment 0") << "Maxsubs_increment" << QVariant(0) << 1LL;
    QTest::newRow("Maxdisks_increment 0") << "Maxdisks_increment" << QVariant(0) << 1LL;
    // 3000000000 is past the int range and is capped at 2147483647.
    QTest::newRow("Maxfiles_initial huge") << "Maxfiles_initial" << QVariant(3000000000u) << 2147483647LL;
    QTest::newRow("Extract_opt 3") << "Extract_opt" << QVariant(3) << 2LL;
    QTest::newRow("Extract_opt negative") << "Extract_opt" << QVariant(-1) << 0LL;
    QTest::newRow("Filesize_unit 7") << "Filesize_unit" << QVariant(7) << 2LL;
    QTest::newRow("ToolTipFontSize 2") << "ToolTipFontSize" << QVariant(2) << 3LL;
    QTest::newRow("Indent_members not a number") << "Indent_members" << QVariant(QStringLiteral("five")) << 0LL;
    QTest::newRow("Next_serial_number not a number") << "Next_serial_number" << QVariant(QStringLiteral("x7"))
                                                     << 0LL;
}

// Stores one raw value in Options and compares the loaded option as a 64-bit integer, so signed
// and unsigned options compare alike.
void tst_Settings::storedValuesAreClamped()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(qlonglong, expected);

    ScopedSettings(SettingsScope::Options).setValue(key, stored);
    loadStoredOptions();
    QCOMPARE(optionValue(key).toLongLong(), expected);
    // Clamping works on the loaded value only; the file keeps what was stored.
    QCOMPARE(ScopedSettings(SettingsScope::Options).value(key).toString(), stored.toString());
}

// Either row stored as opaque black resets both rows to their defaults. Transparent black and
// nearly black colours are kept, and with nothing stored the defaults stay and no reset is
// reported.
void tst_Settings::blackRowColourResetsBoth_data()
{
    QTest::addColumn<QColor>("even");
    QTest::addColumn<QColor>("odd");
    QTest::addColumn<bool>("reset");

    QTest::newRow("nothing stored") << QColor() << QColor() << false;
    QTest::newRow("even row black") << QColor(Qt::black) << QColor(1, 2, 3) << true;
    QTest::newRow("odd row black") << QColor(1, 2, 3) << QColor(Qt::black) << true;
    QTest::newRow("transparent black") << QColor(0, 0, 0, 0) << QColor(1, 2, 3) << false;
    QTest::newRow("almost black") << QColor(0, 0, 1) << QColor(1, 0, 0) << false;
}

void tst_Settings::blackRowColourResetsBoth()
{
    QFETCH(QColor, even);
    QFETCH(QColor, odd);
    QFETCH(bool, reset);

    // With nothing stored, the defaults load untouched.
    if (even.isValid()) {
        ScopedSettings settings(SettingsScope::Options);
        settings.setValue(QStringLiteral("FileRowColor[0]"), even);
        settings.setValue(QStringLiteral("FileRowColor[1]"), odd);
    }
    // Defaults apply when the colours were reset or nothing was stored; otherwise the stored
    // colour is expected.
    const QColor expectedEven = reset || !even.isValid() ? QColor(255, 250, 220) : even;
    const QColor expectedOdd = reset || !odd.isValid() ? QColor(193, 206, 250) : odd;

    setOptionDefaults();
    // readAppearanceSettings returns whether it reset the colours.
    QCOMPARE(readAppearanceSettings(), reset);
    QCOMPARE(FileRowColor[0], expectedEven);
    QCOMPARE(FileRowColor[1], expectedOdd);

    // At start the reset is told once, and only then.
    ScriptedHost host;
    MainWindow window;
    QCOMPARE(host.messages.size(), reset ? 1 : 0);
    if (reset)
        QCOMPARE(host.messages.first().title, QStringLiteral("Bad saved colors"));
    // Starting the window leaves the colours as they were read.
    QCOMPARE(FileRowColor[0], expectedEven);
    QCOMPARE(FileRowColor[1], expectedOdd);
    // The reset colours are stored only when the user leaves through Exit.
    if (even.isValid())
        QCOMPARE(ScopedSettings(SettingsScope::Options).value(QStringLiteral("FileRowColor[0]")).value<QColor>(), even);
    // No recent entries were stored, so both lists are empty.
    QCOMPARE(window.recentFiles.size(), 0);
    QCOMPARE(window.recentDirs.size(), 0);
}

// Each row has the list length, the stored entries, one pin character per entry, and what must
// load. In the pinned row b and d are pinned, so they lead in stored order, then a and c: b, d, a,
// c with pins 1100.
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
    QTest::newRow("empty second entry ends the list")
        << 4 << QStringList{a, QString(), c} << "000" << QStringList{a} << "0";
    QTest::newRow("pinned entries come first") << 4 << QStringList{a, b, c, d} << "0101" << QStringList{b, d, a, c}
                                               << "1100";
    QTest::newRow("entries beyond the count ignored")
        << 2 << QStringList{a, b, c} << "000" << QStringList{a, b} << "00";
    QTest::newRow("count 0 loads nothing") << 0 << QStringList{a} << "0" << QStringList() << QString();
    QTest::newRow("duplicate stored once") << 4 << QStringList{a, b, a} << "000" << QStringList{a, b} << "00";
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
            const bool pinned = storedPins[i] == QLatin1Char('1');
            settings.setValue(QStringLiteral("recent_files[%1]").arg(i), stored[i]);
            settings.setValue(QStringLiteral("recent_files_pinned[%1]").arg(i), pinned);
            // withPrefix keeps an empty entry empty, so an empty file entry is an empty directory
            // entry too and ends both lists.
            settings.setValue(QStringLiteral("recent_dirs[%1]").arg(i), withPrefix(dirPrefix, {stored[i]}).first());
            settings.setValue(QStringLiteral("recent_dirs_pinned[%1]").arg(i), pinned);
        }
    }
    // The loaded lists take their maximum from these globals, not from the 10 given to the
    // constructors.
    NrecentFiles = NrecentDirs = count;
    RecentList files(10), dirs(10);
    loadRecentLists(files, dirs);

    QCOMPARE(files.maximum(), count);
    QCOMPARE(dirs.maximum(), count);
    QStringList loadedFiles, loadedDirs;
    QString filePins, dirPins;
    // Pins go back into the same 0 and 1 text as the data rows.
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

// Storing writes every slot up to each list's maximum and removes keys beyond it.
void tst_Settings::recentListsStoreEveryPlace()
{
    // A key left from a longer list must not survive the store.
    ScopedSettings(SettingsScope::Recent).setValue(QStringLiteral("recent_files[7]"), QStringLiteral("/old.kcat"));

    NrecentFiles = 4;
    NrecentDirs = 2;
    RecentList files(NrecentFiles), dirs(NrecentDirs);
    files.add(QStringLiteral("/disks/b.kcat"));
    files.add(QStringLiteral("/disks/a.kcat"));
    // add puts the newest entry first, so the order is a, b. Pinning index 1 pins b, which the
    // store then writes first.
    files.togglePin(1);
    storeRecentLists(files, dirs);

    {
        ScopedSettings settings(SettingsScope::Recent);
        QStringList keys = settings.childKeys();
        keys.sort();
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
        // Unused slots are written as empty text, not left out.
        QCOMPARE(settings.value(QStringLiteral("recent_files[2]")).toString(), QString());
        QCOMPARE(settings.value(QStringLiteral("recent_files[3]")).toString(), QString());
        QCOMPARE(settings.value(QStringLiteral("recent_files_pinned[3]")).toBool(), false);
    }

    RecentList loadedFiles(10), loadedDirs(10);
    loadRecentLists(loadedFiles, loadedDirs);
    QCOMPARE(loadedFiles.size(), 2);
    QCOMPARE(loadedFiles.at(0), QStringLiteral("/disks/b.kcat"));
    QVERIFY(loadedFiles.isPinned(0));
    QCOMPARE(loadedFiles.at(1), QStringLiteral("/disks/a.kcat"));
    QVERIFY(!loadedFiles.isPinned(1));
    // The directory list stored two empty slots, and an empty first entry ends a list, so nothing
    // loads.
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

    // All four start on, so a switch that the load leaves untouched would show.
    IndexTimeFileExclude = IndexTimeFileInclude = IndexTimeDirExclude = IndexTimeDirInclude = true;
    ScopedSettings(SettingsScope::IndexTimeFilters).setValue(key, true);
    loadIndexTimeFilterSettings();
    // Only the stored switch is on; missing ones fall back to off.
    QCOMPARE(IndexTimeFileExclude, key == QLatin1String("IndexTimeFileExclude"));
    QCOMPARE(IndexTimeFileInclude, key == QLatin1String("IndexTimeFileInclude"));
    QCOMPARE(IndexTimeDirExclude, key == QLatin1String("IndexTimeDirExclude"));
    QCOMPARE(IndexTimeDirInclude, key == QLatin1String("IndexTimeDirInclude"));
}

// Sorting is by character code, so "C" comes before "a". A count limits how many entries are read,
// a count past the entries reads all there are, and a negative or non-numeric count loads nothing.
void tst_Settings::indexTimeLists_data()
{
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");

    const QStringList three{QStringLiteral("*.tmp"), QStringLiteral("*.bak"), QStringLiteral("Thumbs.db")};
    QTest::newRow("nothing stored") << QVariant() << QStringList() << QStringList();
    QTest::newRow("sorted, duplicates removed")
        << QVariant(6)
        << QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C"),
                       QStringLiteral("a"), QStringLiteral("c")}
        << QStringList{QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("empty entries skipped")
        << QVariant(4) << QStringList{QStringLiteral("x"), QString(), QStringLiteral("y"), QString()}
        << QStringList{QStringLiteral("x"), QStringLiteral("y")};
    QTest::newRow("count below stored entries") << QVariant(2) << three
                                                << QStringList{QStringLiteral("*.bak"), QStringLiteral("*.tmp")};
    QTest::newRow("huge count") << QVariant(2000000000) << three
                                << QStringList{QStringLiteral("*.bak"), QStringLiteral("*.tmp"),
                                               QStringLiteral("Thumbs.db")};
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
        // Every entry of a list gets the same prefix, so its sort order is unchanged and one
        // expected list serves all four.
        for (const QString &name : names) {
            if (count.isValid())
                settings.setValue(name + QStringLiteral("Count"), count);
            const QStringList entries = withPrefix(name + QLatin1Char(':'), stored);
            for (int i = 0; i < entries.size(); ++i)
                settings.setValue(name + QStringLiteral("[%1]").arg(i), entries[i]);
        }
    }
    // Lists are replaced, not appended to.
    for (QStringList *list : {&ExcludeFileList, &IncludeFileList, &ExcludeDirList, &IncludeDirList})
        *list = QStringList{QStringLiteral("left over")};

    // Each list must be replaced, dropping the left-over entry.
    loadIndexTimeFilterSettings();
    QCOMPARE(ExcludeFileList, withPrefix(names[0] + QLatin1Char(':'), expected));
    QCOMPARE(IncludeFileList, withPrefix(names[1] + QLatin1Char(':'), expected));
    QCOMPARE(ExcludeDirList, withPrefix(names[2] + QLatin1Char(':'), expected));
    QCOMPARE(IncludeDirList, withPrefix(names[3] + QLatin1Char(':'), expected));
}

QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
