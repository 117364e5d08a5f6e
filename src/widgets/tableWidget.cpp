#include "widgets/tableWidget.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleOptionHeader>
#include <QStylePainter>

#include <algorithm>

TableWidget::TableWidget(QWidget *parent)
    : QTableWidget(parent)
{
    cornerButton = findChild<QAbstractButton *>();
    if (!cornerButton)
        return;
    cornerButton->setText(tr("         Threads\nIteration"));
    cornerButton->installEventFilter(this);

    // Make both headers large enough for the two-line text, measured in the button's font.
    QStyleOptionHeader option;
    option.initFrom(cornerButton);
    option.text = cornerButton->text();
    const QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    if (size.isValid()) {
        verticalHeader()->setMinimumWidth(size.width());
        horizontalHeader()->setMinimumHeight(size.height());
    }
}

// The stock corner button paints no text, so it is drawn here as a header section.
bool TableWidget::eventFilter(QObject *object, QEvent *event)
{
    // The view filters its scroll bars and editors itself.
    if (object != cornerButton || event->type() != QEvent::Paint)
        return QTableWidget::eventFilter(object, event);

    QStyleOptionHeader option;
    option.initFrom(cornerButton);
    QStyle::State state = QStyle::State_None;
    if (cornerButton->isEnabled())
        state |= QStyle::State_Enabled;
    if (cornerButton->isActiveWindow())
        state |= QStyle::State_Active;
    if (cornerButton->isDown())
        state |= QStyle::State_Sunken;
    option.state = state;
    option.rect = cornerButton->rect();
    option.text = cornerButton->text();
    option.position = QStyleOptionHeader::OnlyOneSection;
    QStylePainter painter(cornerButton);
    painter.drawControl(QStyle::CE_Header, option);
    return true;
}

void TableWidget::keyPressEvent(QKeyEvent *event)
{
    // The view's own Copy would put only the current cell on the clipboard.
    if (event == QKeySequence::Copy)
        copySelectedCells();
    else
        QTableWidget::keyPressEvent(event);
}

void TableWidget::copySelectedCells()
{
    QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return;
    std::sort(indexes.begin(), indexes.end());

    QString text;
    QModelIndex previous = indexes.first();
    for (int i = 1; i < indexes.size(); ++i) {
        text += previous.data().toString();
        text += indexes.at(i).row() == previous.row() ? QLatin1Char('\t') : QLatin1Char('\n');
        previous = indexes.at(i);
    }
    text += previous.data().toString();
    text += QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(text);
}
