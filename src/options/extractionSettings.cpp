#include "options/extractionSettings.h"

#include "catalog/fileTypeTable.h"
#include "widgets/settingsStore.h"

// Each row's stored options, by its label in its category's group; values
// outside 0..7 are ignored, and a type keeps only the flags it offers.
void loadExtractionOptions()
{
    ScopedSettings settings(SettingsScope::ExtractOpts);
    for (FileTypeEntry &entry : fileTypeTable) {
        settings.beginGroup(fileTypeCategoryGroup(entry.category));
        if (settings.contains(entry.label)) {
            bool ok = false;
            const int options = settings.value(entry.label).toInt(&ok);
            if (ok && options >= 0 && options <= 7)
                entry.options = options & entry.supported;
        }
        settings.endGroup();
    }
}

void saveExtractionOptions()
{
    ScopedSettings settings(SettingsScope::ExtractOpts);
    for (const FileTypeEntry &entry : fileTypeTable) {
        settings.beginGroup(fileTypeCategoryGroup(entry.category));
        settings.setValue(entry.label, entry.options);
        settings.endGroup();
    }
}
