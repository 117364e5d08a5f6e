/*
 * Loads and saves the shared per-type extraction flags table in the ExtractOpts settings group.
 */
#include "options/extractionSettings.h"

#include "catalog/fileTypes/extractionFlags.h"
#include "widgets/settingsStore.h"

void loadExtractionOptions()
{
    ScopedSettings settings(SettingsScope::ExtractOpts);
    readExtractionFlags(userExtractionFlags(), settings);
}

void saveExtractionOptions()
{
    ScopedSettings settings(SettingsScope::ExtractOpts);
    writeExtractionFlags(userExtractionFlags(), settings);
}
