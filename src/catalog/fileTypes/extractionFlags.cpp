/*
 * Builds, holds and stores each row's extraction flags. The defaults come from each row's defaults
 * column, one program-wide array starts from them, and reading and writing walk the rows, each
 * keyed by its label inside its category's subgroup.
 */
#include "catalog/fileTypes/extractionFlags.h"

#include <QSettings>

ExtractionFlags defaultExtractionFlags()
{
    ExtractionFlags flags{};
    for (int row = 0; row < fileTypeCount; ++row)
        flags[size_t(row)] = fileFormats[row].defaults;
    return flags;
}

ExtractionFlags &userExtractionFlags()
{
    // Filled from the defaults on the first call. Later calls return this same array, so changes
    // made through the reference persist.
    static ExtractionFlags flags = defaultExtractionFlags();
    return flags;
}

void readExtractionFlags(ExtractionFlags &flags, QSettings &settings)
{
    for (int row = 0; row < fileTypeCount; ++row) {
        const QString label = fileTypeLabel(row);
        settings.beginGroup(fileTypeCategoryGroup(fileFormats[row].category));
        if (settings.contains(label)) {
            bool ok = false;
            const int stored = settings.value(label).toInt(&ok);
            // For example, a stored 7 on the CAB row (offers 1) keeps 1, while 8 or a non-number
            // leaves the row untouched.
            if (ok && stored >= 0 && stored <= allExtractionFlags)
                flags[size_t(row)] = stored & fileFormats[row].supported;
        }
        // Leaves the subgroup so the next row's beginGroup starts again from the group the caller
        // opened.
        settings.endGroup();
    }
}

void writeExtractionFlags(const ExtractionFlags &flags, QSettings &settings)
{
    for (int row = 0; row < fileTypeCount; ++row) {
        settings.beginGroup(fileTypeCategoryGroup(fileFormats[row].category));
        settings.setValue(fileTypeLabel(row), flags[size_t(row)]);
        settings.endGroup();
    }
}
