#pragma once

#include <QCompleter>
#include <QStringListModel>

class QString;

// The query texts the text queries share, newest first, and the completer
// that offers them as the user types.
struct SearchHistory
{
    SearchHistory();

    QStringListModel texts;
    QCompleter completer;
};

// The newest query text goes on top; a text already there moves up; the
// oldest of more than 25 entries is dropped. Texts compare exactly.
void addSearchHistory(QStringListModel &history, const QString &text);

constexpr int searchHistoryLength = 25;
