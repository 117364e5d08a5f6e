/*
 * Loads and saves the option set in the Options settings scope. At start-up it first sets
 * defaults, then loads every stored setting into its holder. A reset of the stored colours or an
 * invalid table design is reported with a message box.
 */
#include "app/settingsLoader.h"

#include "app/appSettings.h"
#include "catalog/catalogHost.h"
#include "catalog/options/optionValues.h"
#include "indexingWindows/indexTimeFilters.h"
#include "options/extractionSettings.h"
#include "options/tableDesign.h"
#include "widgets/appearanceOptions.h"
// Its rows join the option set wherever the set is loaded and saved.
#include "widgets/guiOptions.h"
#include "widgets/settingsStore.h"

#include <QCoreApplication>

namespace {

// The file table's colours and font, saying so when stored colours had to be reset.
void loadAppearanceSettings()
{
    // A true result means the stored colours were replaced by defaults.
    if (readAppearanceSettings()) {
        catalogHost().showMessage(
            nullptr, CatalogHost::Icon::Information, QCoreApplication::translate("MainWindow", "Bad saved colors"),
            QCoreApplication::translate(
                "MainWindow",
                "<html><head/><body><p>Saved background color is black, same as the font color. This is probably "
                "caused by a bug in an older version of Kestrava - on first use, no saved value exists.  The bug used "
                "zero (black).<p>Reasonable defaults have been set.  Use the red exit button to save this change."));
    }
}

} // namespace

void setOptionDefaults()
{
    setCoreOptionDefaults();
    setAppearanceDefaults();
}

void loadOptionValues()
{
    // Values that are not stored keep what setOptionDefaults gave them.
    storedOptions.read(ScopedSettings(SettingsScope::Options));
}

void saveOptionValues()
{
    ScopedSettings settings(SettingsScope::Options);
    storedOptions.write(settings);
    // Drive letters, written by earlier builds, control nothing on this platform.
    for (const char *retired : {"Indexing_drive_letter[0]", "Indexing_drive_letter[1]"})
        settings.remove(QLatin1String(retired));
}

void loadSettings(AppSettings &settings)
{
    // Defaults come first, so anything missing from storage keeps its default.
    setOptionDefaults();
    loadAppearanceSettings();
    loadOptionValues();
    TableDesign design;
    // On failure the warning is shown and the design is set anyway.
    if (!loadStoredTableDesign(design)) {
        catalogHost().showMessage(nullptr, CatalogHost::Icon::Warning, QCoreApplication::translate("MainWindow", "Warning"),
                                  QCoreApplication::translate("MainWindow", "Invalid saved table design ignored."));
    }
    settings.tableDesign.set(design);
    loadExtractionOptions();
    // The indexing filters end up in settings, where openIndexWindow passes them on.
    settings.indexFilters = loadIndexTimeFilterSettings();
}
