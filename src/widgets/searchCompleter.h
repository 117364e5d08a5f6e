#pragma once

#include <QLineEdit>

class QCompleter;
class QStringListModel;

// A line edit whose completer popup can delete history entries (Delete) and
// list the whole history (Down).
class SearchCompleter : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchCompleter(QWidget *parent = nullptr);

    // The history the attached completer lists; not owned.
    void setHistoryModel(QStringListModel *model);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool removeHighlightedEntry(QCompleter *popupCompleter);

    QStringListModel *history = nullptr;
};
