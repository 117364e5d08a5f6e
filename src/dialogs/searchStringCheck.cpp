/*
 * Checks a search pattern with WildcardPattern before a query runs. On a bad pattern it warns the
 * user over the asking window and returns false, so the caller drops the query.
 */
#include "dialogs/searchStringCheck.h"

#include "catalog/catalogHost.h"
#include "catalog/queries/wildcardPattern.h"

#include <QCoreApplication>

bool searchStringAccepted(QObject *asker, const QString &pattern)
{
    if (WildcardPattern(pattern).isValid())
        return true;
    catalogHost().showMessage(
        asker, CatalogHost::Icon::Warning, QCoreApplication::translate("SearchString", "Invalid search string"),
        QCoreApplication::translate("SearchString",
                                    "The search string has a \"[\" without its closing \"]\"; nothing was searched."));
    return false;
}
