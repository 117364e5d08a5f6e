/*
 * Two process-wide collators, created on first use and left with default settings until
 * setUpCollators runs: one sorts by the case and natural-sort options, the other finds duplicates
 * and always ignores case.
 */
#include "catalog/collators.h"

#include "catalog/optionValues.h"

#include <QCollator>

QCollator &sortCollator()
{
    static QCollator collator;
    return collator;
}

QCollator &duplicateCollator()
{
    static QCollator collator;
    return collator;
}

void setUpCollators()
{
    // Assigning a fresh collator drops all earlier options, so the setters must come after it.
    sortCollator() = QCollator(QLocale());
    sortCollator().setCaseSensitivity(Ignore_case_sort ? Qt::CaseInsensitive : Qt::CaseSensitive);
    sortCollator().setNumericMode(NaturalSort);
    duplicateCollator() = QCollator(QLocale());
    duplicateCollator().setCaseSensitivity(Qt::CaseInsensitive);
    duplicateCollator().setNumericMode(false);
}

int collatorCompare(const QString &first, const QString &second)
{
    return sortCollator().compare(first, second);
}
