#pragma once

#include "indexing/indexTimeFilterLists.h"
#include "catalog/options/followedValue.h"
#include "options/tableDesign.h"

#include <QString>

// The settings the windows read beside the option rows: built once by the
// start-up routine, owned by main() and handed down by constructor.
struct AppSettings
{
    TableDesignSetting tableDesign;
    QString dateFormat; // as QDate::toString takes it
    // The index-time filters every indexing window starts from.
    IndexTimeFilterLists indexFilters;
    // Selections leave out volume and directory placeholders; never stored.
    FollowedSwitch hidePlaceholders;
};
