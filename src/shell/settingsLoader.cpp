/*
 * Loads and saves the program's settings through ScopedSettings, with one scope for each kind of
 * setting. The optionKeys table binds each Options key to a global variable. readOption and
 * writeOption dispatch on the pointer type that variable's entry holds, so loading and saving
 * share one list of names. loadSettings fixes the order: defaults first, then appearance, options,
 * recent lists, window geometry, table design, extraction options and index-time filters, so each
 * read can fall back to a value already set.
 */
#include "shell/settingsLoader.h"

#include "catalog/catalogHost.h"
#include "catalog/fileTypeTable.h"
#include "catalog/optionValues.h"
#include "indexing/indexTimeFilters.h"
#include "options/tableDesign.h"
#include "shell/appearanceOptions.h"
#include "shell/mainWindow.h"
#include "shell/settingsStore.h"
#include "shell/windowGeometry.h"

#include <QCoreApplication>

#include <variant>

namespace {

// A drive letter is stored as its character code.
struct DriveLetter
{
    // The wrapper gives a char pointer its own variant alternative, which readOption and
    // writeOption handle as an integer code.
    char *letter;
};

struct OptionKey
{
    const char *key;
    std::variant<bool *, DriveLetter, qint32 *, quint32 *, QString *> value;
};

// The Options keys in the order they are read and written.
const OptionKey optionKeys[] = {
    {"Always_diz_contents", &Always_diz_contents},
    {"Copy_across_subdirs", &Copy_across_subdirs},
    {"DateOnly", &DateOnly},
    {"NaturalSort", &NaturalSort},
    {"EjectAfterIndexing", &EjectAfterIndexing},
    {"HelpMenuRight", &HelpMenuRight},
    {"Ignore_arc_ext", &Ignore_arc_ext},
    {"Ignore_case_sort", &Ignore_case_sort},
    {"Index_hidden", &Index_hidden},
    {"IndexTimeFiltering", &IndexTimeFiltering},
    {"Makebak", &Makebak},
    {"Query_extract", &Query_extract},
    {"Skip_NTFS_mounted", &Skip_NTFS_mounted},
    {"Store_arc_path", &Store_arc_path},
    {"Store_relative_path", &Store_relative_path},
    {"UseSystemScale", &UseSystemScale},
    {"Indexing_drive_letter[0]", DriveLetter{&Indexing_drive_letter[0]}},
    {"Indexing_drive_letter[1]", DriveLetter{&Indexing_drive_letter[1]}},
    {"Case_option_indexing", &Case_option_indexing},
    {"disksize_unit", &disksize_unit},
    {"Extract_diz", &Extract_diz},
    {"Filesize_unit", &Filesize_unit},
    {"Indent_members", &Indent_members},
    {"NrecentDirs", &NrecentDirs},
    {"NrecentFiles", &NrecentFiles},
    {"Fade_time", &Fade_time},
    {"Max_threads", &Max_threads},
    {"ToolTipFontSize", &ToolTipFontSize},
    {"StatusBarFontSize", &StatusBarFontSize},
    {"Max_bunch", &Max_bunch},
    {"Maxfiles_increment", &Maxfiles_increment},
    {"Maxsubs_increment", &Maxsubs_increment},
    {"Maxdisks_increment", &Maxdisks_increment},
    {"Maxfiles_initial", &Maxfiles_initial},
    {"Maxsubs_initial", &Maxsubs_initial},
    {"Maxdisks_initial", &Maxdisks_initial},
    {"Next_serial_number", &Next_serial_number},
    {"Max_category_length", &Max_category_length},
    {"Max_comment_length", &Max_comment_length},
    {"Max_extra_length", &Max_extra_length},
    {"Serialization_format", &Serialization_format},
    {"Extract_opt", &Extract_opt},
    {"Indexing_drive[0]", &Indexing_drive[0]},
    {"Indexing_drive[1]", &Indexing_drive[1]},
};

// A single callable that inherits the call operator of each lambda, so std::visit runs the lambda
// whose parameter matches the type the variant holds.
template <class... Ts>
struct overloaded : Ts...
{
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

// Each key is read with the variable's current value as the fallback, so a key missing from the
// store keeps the default from setOptionDefaults.
void readOption(const ScopedSettings &settings, const OptionKey &option)
{
    const QString key = QLatin1String(option.key);
    std::visit(overloaded{
                   [&](bool *value) { *value = settings.value(key, *value).toBool(); },
                   [&](DriveLetter drive) {
                       // A stored 68 becomes 'D'. With no stored key, the fallback is the current
                       // char's own code, so the letter is unchanged. A code beyond Latin-1 gives
                       // 0 from QChar::toLatin1.
                       const int code = settings.value(key, int(uchar(*drive.letter))).toInt();
                       *drive.letter = QChar(code).toLatin1();
                   },
                   [&](qint32 *value) { *value = settings.value(key, *value).toInt(); },
                   [&](quint32 *value) { *value = settings.value(key, *value).toUInt(); },
                   [&](QString *value) { *value = settings.value(key, *value).toString(); },
               },
               option.value);
}

// Every key in the table is written under the same name readOption uses, so saved values read back
// one to one.
void writeOption(ScopedSettings &settings, const OptionKey &option)
{
    const QString key = QLatin1String(option.key);
    std::visit(overloaded{
                   [&](bool *value) { settings.setValue(key, *value); },
                   [&](DriveLetter drive) { settings.setValue(key, int(uchar(*drive.letter))); },
                   [&](qint32 *value) { settings.setValue(key, *value); },
                   [&](quint32 *value) {
                       // Only Next_serial_number is written as an unsigned value; each other
                       // quint32 option is converted to qint32 before it is stored.
                       if (value == &Next_serial_number)
                           settings.setValue(key, *value);
                       else
                           settings.setValue(key, qint32(*value));
                   },
                   [&](QString *value) { settings.setValue(key, *value); },
               },
               option.value);
}

} // namespace

// Each row's stored options, by its label in its category's group; values outside 0..7 are ignored.
void loadExtractionOptions()
{
    ScopedSettings settings(SettingsScope::ExtractOpts);
    for (FileTypeEntry &entry : fileTypeTable) {
        // The group is begun and ended within each iteration, so the next entry's group is not
        // nested inside this one.
        settings.beginGroup(fileTypeCategoryGroup(entry.category));
        if (settings.contains(entry.label)) {
            bool ok = false;
            // ok is false for non-numeric text such as "abc". The entry then keeps its current
            // options, as it also does for 8 or -1.
            const int options = settings.value(entry.label).toInt(&ok);
            if (ok && options >= 0 && options <= 7)
                entry.options = options;
        }
        settings.endGroup();
    }
}

void setOptionDefaults()
{
    setCoreOptionDefaults();
    setAppearanceDefaults();
    setDefaultTableDesign();
}

// clampOptionValues runs once, after every key is read, so it sees the final loaded values.
void loadOptionValues()
{
    ScopedSettings settings(SettingsScope::Options);
    for (const OptionKey &option : optionKeys)
        readOption(settings, option);
    clampOptionValues();
}

void saveOptionValues()
{
    ScopedSettings settings(SettingsScope::Options);
    for (const OptionKey &option : optionKeys)
        writeOption(settings, option);
}

void loadAppearanceSettings(MainWindow &window)
{
    // A true result from readAppearanceSettings shows an informational message; the appearance is
    // applied either way.
    if (readAppearanceSettings()) {
        catalogHost().showMessage(
            &window, CatalogHost::Icon::Information, QCoreApplication::translate("MainWindow", "Bad saved colors"),
            QCoreApplication::translate(
                "MainWindow",
                "<html><head/><body><p>Saved background color is black, same as the font color. This is probably "
                "caused by a bug in an older version of Kestrava - on first use, no saved value exists.  The bug used "
                "zero (black).<p>Reasonable defaults have been set.  Use the red exit button to save this change."));
    }
    window.applyAppearance();
}

void loadSettings(MainWindow &window)
{
    setOptionDefaults();
    loadAppearanceSettings(window);
    loadOptionValues();
    loadRecentLists(window.recentFiles, window.recentDirs);
    // Reads the "MainGeometrySize" and "MainGeometryPos" keys that storeWindowGeometry writes for
    // the same stem.
    restoreWindowGeometry(&window, QStringLiteral("MainGeometry"));
    // A false result shows a warning, and loading goes on with the remaining steps.
    if (!loadStoredTableDesign()) {
        catalogHost().showMessage(&window, CatalogHost::Icon::Warning, QCoreApplication::translate("MainWindow", "Warning"),
                                  QCoreApplication::translate("MainWindow", "Invalid saved table design ignored."));
    }
    loadExtractionOptions();
    loadIndexTimeFilterSettings();
}
