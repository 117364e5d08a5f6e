/*
 * Sets defaults for the file table and window option sets, reads the file table's appearance and
 * saves it. When either stored file row colour is opaque black, both are reset to their defaults,
 * and the caller is told.
 */
#include "widgets/appearanceOptions.h"

#include "widgets/settingsStore.h"

namespace {

bool isOpaqueBlack(const QColor &colour)
{
    // Components are never negative, so a zero sum means all three are zero.
    return colour.red() + colour.green() + colour.blue() == 0 && colour.alpha() == 255;
}

} // namespace

void setAppearanceDefaults()
{
    fileTableAppearance.setDefaults();
    windowOptions.setDefaults();
}

bool readAppearanceSettings()
{
    fileTableAppearance.read(ScopedSettings(SettingsScope::Options));
    const bool blackReset = isOpaqueBlack(FileRowColor[0]) || isOpaqueBlack(FileRowColor[1]);
    if (blackReset) {
        FileRowColor[0].setDefault();
        FileRowColor[1].setDefault();
    }
    return blackReset;
}

void saveAppearanceSettings()
{
    ScopedSettings settings(SettingsScope::Options);
    fileTableAppearance.write(settings);
}
