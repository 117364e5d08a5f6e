/*
 * Reads and writes the index-time filter lists in their own settings scope, opening a scope object
 * for each call.
 */
#include "indexingWindows/indexTimeFilters.h"

#include "widgets/settingsStore.h"

IndexTimeFilterLists loadIndexTimeFilterSettings()
{
    ScopedSettings settings(SettingsScope::IndexTimeFilters);
    return readIndexTimeFilterSettings(settings);
}

void saveIndexTimeFilterSettings(const IndexTimeFilterLists &filters)
{
    ScopedSettings settings(SettingsScope::IndexTimeFilters);
    writeIndexTimeFilterSettings(settings, filters);
}
