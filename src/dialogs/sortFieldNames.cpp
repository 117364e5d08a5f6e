/*
 * Builds the run-time table of sort field names. A static table pairs each name, marked for
 * translation in context "FullSortDialog" but left untranslated, with its sort key code.
 * initFieldNames() translates each name and stores it with its key in fieldNames, in the same
 * order. The names follow the translators installed at the moment initFieldNames() runs.
 */
#include "dialogs/sortFieldNames.h"

#include "catalog/recordComparison.h"

#include <QCoreApplication>

std::array<SortFieldName, sortFieldCount> fieldNames;

void initFieldNames()
{
    struct Entry
    {
        const char *text;
        int key;
    };
    static const Entry entries[sortFieldCount] = {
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
    };
    // Index i of the static table fills index i of fieldNames.
    for (int i = 0; i < sortFieldCount; ++i)
        fieldNames[size_t(i)] = {QCoreApplication::translate("FullSortDialog", entries[i].text), entries[i].key};
}
