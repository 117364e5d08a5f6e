/*
 * Turns the row table's text columns into Qt values: descriptions are translated through coreText,
 * extension patterns are compiled once, and category numbers become settings subgroup names.
 */
#include "catalog/fileTypes/fileTypeTable.h"

#include "catalog/coreText.h"

#include <array>
#include <utility>

namespace {

template <size_t... rows>
std::array<QRegularExpression, fileTypeCount> compiledPatterns(std::index_sequence<rows...>)
{
    // Expands the index pack into one case-insensitive expression per row, in row order.
    return {{QRegularExpression(QString::fromLatin1(fileFormats[rows].pattern),
                                QRegularExpression::CaseInsensitiveOption)...}};
}

} // namespace

QString fileTypeDescription(int row)
{
    const char *description = fileFormats[row].description;
    return description ? coreText(description) : QString();
}

const QRegularExpression &fileTypePattern(int row)
{
    // Compiled for all rows together on the first call, then reused.
    static const std::array<QRegularExpression, fileTypeCount> patterns =
        compiledPatterns(std::make_index_sequence<fileTypeCount>());
    return patterns[size_t(row)];
}

QString fileTypeCategoryGroup(int category)
{
    static const char *const groups[FileTypeCategoryCount] = {"Archives", "Graphics", "Selfextracting",
                                                              "Fonts",    "Sounds",   "Videos"};
    // A category outside the enum's range gets an empty group name.
    return category >= 0 && category < FileTypeCategoryCount ? QLatin1String(groups[category]) : QString();
}
