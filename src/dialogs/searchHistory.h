#pragma once

class QString;
class QStringListModel;

// The newest query text goes on top; a text already there moves up; the
// oldest of more than 25 entries is dropped. Texts compare exactly.
void addSearchHistory(QStringListModel &history, const QString &text);

constexpr int searchHistoryLength = 25;
