#pragma once

// The four ways a query window combines its result with the prior selection,
// as the tests name them, and what each must leave selected.

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

inline QStringList selectionModes()
{
    return {QStringLiteral("new"), QStringLiteral("add"), QStringLiteral("pick"), QStringLiteral("exclude")};
}

inline QList<quint32> inRecordOrder(QList<quint32> entries)
{
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

// What a mode makes of a new query's result and the prior selection.
inline QList<quint32> combined(const QString &mode, const QList<quint32> &result, const QList<quint32> &prior)
{
    if (mode == QLatin1String("new"))
        return result;
    if (mode == QLatin1String("add"))
        return inRecordOrder(result + prior);
    QList<quint32> kept;
    const bool pick = mode == QLatin1String("pick");
    for (quint32 entry : inRecordOrder(prior)) {
        if (result.contains(entry) == pick)
            kept << entry;
    }
    return kept;
}

// Checks the mode's button of a query window's form.
template <typename Form>
void chooseMode(Form *form, const QString &mode)
{
    if (mode == QLatin1String("add"))
        form->radioButton_add_to->setChecked(true);
    else if (mode == QLatin1String("pick"))
        form->radioButton_pick_from->setChecked(true);
    else if (mode == QLatin1String("exclude"))
        form->radioButton_exclude_from->setChecked(true);
    else
        form->radioButton_new_query->setChecked(true);
}
