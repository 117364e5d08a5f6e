#pragma once

#include "catalog/sorts/recordComparison.h"

#include <QtGlobal>

#include <array>

// A sort field as offered in the custom sort dialog: its name, translated
// where it is shown (context "FullSortDialog"), and the sort key code it
// stands for.
struct SortFieldName
{
    const char *name;
    int key;
};

constexpr int sortFieldCount = 12;

constexpr std::array<SortFieldName, sortFieldCount> fieldNames{{
    {QT_TRANSLATE_NOOP("FullSortDialog", "File name"), BaseNameKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Extension"), ExtensionKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Volume label"), VolumeNameKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Numeric label"), NumericLabelKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Subdirectory"), SubdirKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Size"), SizeKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Timestamp"), TimestampKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Category"), CategoryKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Comment"), CommentKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Extra info"), ExtraInfoKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Archive name"), ArchiveBaseNameKey},
    {QT_TRANSLATE_NOOP("FullSortDialog", "Archive extension"), ArchiveExtensionKey},
}};
