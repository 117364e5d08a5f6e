#include "widgets/searchCompleter.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QKeyEvent>
#include <QStringListModel>

SearchCompleter::SearchCompleter(QWidget *parent)
    : QLineEdit(parent)
{
}

void SearchCompleter::setHistoryModel(QStringListModel *model)
{
    history = model;
}

void SearchCompleter::keyPressEvent(QKeyEvent *event)
{
    QCompleter *popupCompleter = completer();
    if (popupCompleter && history) {
        if (event->key() == Qt::Key_Delete && removeHighlightedEntry(popupCompleter)) {
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Down) {
            popupCompleter->setCompletionPrefix(QString());
            popupCompleter->complete();
        }
    }
    QLineEdit::keyPressEvent(event);
}

bool SearchCompleter::removeHighlightedEntry(QCompleter *popupCompleter)
{
    QAbstractItemView *popup = popupCompleter->popup();
    const QModelIndex highlighted = popup->currentIndex();
    // A closed popup keeps its last highlight, which the user no longer sees.
    if (!popup->isVisible() || !highlighted.isValid())
        return false;

    // The popup may list only the entries containing the typed text: its rows
    // are mapped back to the history through the completion model.
    const auto *completion = static_cast<QAbstractProxyModel *>(popupCompleter->completionModel());
    const int row = highlighted.row();
    history->removeRow(completion->mapToSource(highlighted).row());

    const int remaining = popupCompleter->completionCount();
    if (remaining > 0) {
        const int next = qMin(row, remaining - 1);
        popupCompleter->setCurrentRow(next);
        popup->setCurrentIndex(popupCompleter->completionModel()->index(next, 0));
    }
    popupCompleter->complete();
    return true;
}
