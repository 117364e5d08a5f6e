#pragma once

#include <QObject>

// Reports focus changes of the watched object and dies with it.
class FocusWatcher : public QObject
{
    Q_OBJECT

public:
    explicit FocusWatcher(QObject *watched);

signals:
    void focusChanged(bool hasFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
