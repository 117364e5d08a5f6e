/*
 * Loads and saves the index-time filter switches and lists through the settings scope kept for
 * them.
 */
#include "indexing/indexTimeFilters.h"

#include "widgets/settingsStore.h"

void loadIndexTimeFilterSettings()
{
    ScopedSettings settings(SettingsScope::IndexTimeFilters);
    readIndexTimeFilterSettings(settings);
}

void saveIndexTimeFilterSettings()
{
    ScopedSettings settings(SettingsScope::IndexTimeFilters);
    writeIndexTimeFilterSettings(settings);
}
