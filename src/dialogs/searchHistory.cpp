/*
 * Keeps the shared query history newest first and capped at searchHistoryLength. Its completer
 * offers the entries by matching any part of them, ignoring case.
 */
#include "dialogs/searchHistory.h"

SearchHistory::SearchHistory()
{
    completer.setModel(&texts);
    completer.setCaseSensitivity(Qt::CaseInsensitive);
    completer.setCompletionMode(QCompleter::PopupCompletion);
    completer.setFilterMode(Qt::MatchContains);
    completer.setMaxVisibleItems(searchHistoryLength);
}

void addSearchHistory(QStringListModel &history, const QString &text)
{
    if (text.isEmpty())
        return;
    const int found = history.stringList().indexOf(text);
    // A text already on top leaves the list unchanged.
    if (found == 0)
        return;
    if (found > 0)
        history.removeRow(found);
    history.insertRow(0);
    history.setData(history.index(0), text);
    if (history.rowCount() > searchHistoryLength)
        history.removeRow(history.rowCount() - 1);
}
