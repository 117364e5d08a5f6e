/*
 * Shortens a label's text in the middle to fit its current width. shownText measures the fit on
 * demand. paintEvent draws the shortened text in place of QLabel's drawing. Tool-tip events show
 * the full text only while it is shortened.
 */
#include "widgets/elidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for the ellipsis alone; the layout gives it more when it has more.
    const QMargins margins = contentsMargins();
    // For example, with 2-pixel margins on each side, the minimum is the width of the ellipsis
    // plus 4.
    const int width = fontMetrics().horizontalAdvance(QChar(0x2026)) + margins.left() + margins.right();
    return QSize(width, QLabel::minimumSizeHint().height());
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

bool ElidedLabel::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QLabel::event(event);
    // The tip text is trimmed. When the whole text fits, any open tip is hidden, and the event is
    // still consumed.
    if (shownText() != text())
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text().trimmed(), this);
    else
        QToolTip::hideText();
    return true;
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    // QFrame's paint draws only the frame, so the label's own text is not drawn under the
    // shortened one.
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}
