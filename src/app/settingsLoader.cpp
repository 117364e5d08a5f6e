#include "app/settingsLoader.h"

#include "app/recentList.h"
#include "catalog/catalogHost.h"
#include "catalog/optionValues.h"
#include "indexing/indexTimeFilters.h"
#include "options/extractionSettings.h"
#include "options/tableDesign.h"
#include "widgets/appearanceOptions.h"
#include "widgets/settingsStore.h"
#include "widgets/windowGeometry.h"

#include <QCoreApplication>
#include <QWidget>

void setOptionDefaults()
{
    setCoreOptionDefaults();
    setAppearanceDefaults();
    setDefaultTableDesign();
}

void loadOptionValues()
{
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

void loadAppearanceSettings(QWidget &window)
{
    if (readAppearanceSettings()) {
        catalogHost().showMessage(
            &window, CatalogHost::Icon::Information, QCoreApplication::translate("MainWindow", "Bad saved colors"),
            QCoreApplication::translate(
                "MainWindow",
                "<html><head/><body><p>Saved background color is black, same as the font color. This is probably "
                "caused by a bug in an older version of Kestrava - on first use, no saved value exists.  The bug used "
                "zero (black).<p>Reasonable defaults have been set.  Use the red exit button to save this change."));
    }
}

void loadSettings(QWidget &window, RecentList &recentFiles, RecentList &recentDirs)
{
    setOptionDefaults();
    loadAppearanceSettings(window);
    loadOptionValues();
    loadRecentLists(recentFiles, recentDirs);
    restoreWindowGeometry(&window, QStringLiteral("MainGeometry"));
    if (!loadStoredTableDesign()) {
        catalogHost().showMessage(&window, CatalogHost::Icon::Warning, QCoreApplication::translate("MainWindow", "Warning"),
                                  QCoreApplication::translate("MainWindow", "Invalid saved table design ignored."));
    }
    loadExtractionOptions();
    loadIndexTimeFilterSettings();
}
