#pragma once

#include <QLabel>

// A one-line label that may become narrower than its text, which it then
// shows shortened in the middle, with the whole text as its tool tip. A status
// label holding a long path would otherwise widen its window past the screen.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The text as it fits the label now.
    QString shownText() const;
};
