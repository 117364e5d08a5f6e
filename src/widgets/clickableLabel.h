#pragma once

#include <QLabel>

// A label that reports clicks and, when made with a text, the mouse entering and leaving it.
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(const QString &text, QWidget *parent = nullptr);
    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked();
    void labelHovered();
    void labelUnhovered();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
