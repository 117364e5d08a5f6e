#include "catalog/collation/collators.h"

#include "catalog/options/optionValues.h"

#include <QCollator>

namespace {

// The C and POSIX locales collate by code unit: no natural numbers, and every
// capital before every small letter. A program started without a locale (from
// a service or a bare session) gets them, so it collates as English instead.
QLocale collationLocale()
{
    const QLocale current;
    if (current.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return current;
}

void applySortOptions()
{
    sortCollator().setCaseSensitivity(Ignore_case_sort ? Qt::CaseInsensitive : Qt::CaseSensitive);
    sortCollator().setNumericMode(NaturalSort);
}

} // namespace

QCollator &sortCollator()
{
    static QCollator collator(collationLocale());
    return collator;
}

QCollator &duplicateCollator()
{
    static QCollator collator(collationLocale());
    return collator;
}

void setUpCollators()
{
    const QLocale locale = collationLocale();
    sortCollator() = QCollator(locale);
    applySortOptions();
    static const ChangeFollower sortOptions = followChanges({&Ignore_case_sort, &NaturalSort}, applySortOptions);
    duplicateCollator() = QCollator(locale);
    duplicateCollator().setCaseSensitivity(Qt::CaseInsensitive);
    duplicateCollator().setNumericMode(false);
}

int collatorCompare(const QString &first, const QString &second)
{
    return sortCollator().compare(first, second);
}
