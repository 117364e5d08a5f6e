#pragma once

#include <QObject>

class QTableView;

// Spreads the spare width of a table view evenly over its columns.
class balanceColumns : public QObject
{
    Q_OBJECT

public:
    explicit balanceColumns(QTableView *tableView);

    // Cleared by the owner whenever the columns need balancing again.
    bool balanced = false;

private slots:
    void slot_balanceColumnsWorker();

private:
    friend void balanceColumnsLater(balanceColumns *balancer);

    QTableView *view;
};

// Balances once control is back in the event loop, after the view has been laid out.
void balanceColumnsLater(balanceColumns *balancer);
