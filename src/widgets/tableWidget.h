#pragma once

#include <QTableWidget>

class QAbstractButton;

// A table whose corner button names both headers and whose Copy key puts the
// selected cells on the clipboard as tab-separated lines.
class TableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit TableWidget(QWidget *parent = nullptr);

    bool eventFilter(QObject *object, QEvent *event) override;

public slots:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void copySelectedCells();

    QAbstractButton *cornerButton = nullptr;
};
