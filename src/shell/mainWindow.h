#pragma once

#include "shell/recentList.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>

class AutoToolTipDelegate;
class FileTableModel;
class QAction;
class QCompleter;
class QItemSelectionModel;
class QLabel;
class VolComboModel;
class VolTableModel;
class balanceColumns;
class QStringListModel;
class QStyle;
class QTimer;
class helpMenuStyle;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void showNoDatabaseStatus();
    void showModifiedState(bool modified);

    // Gives the file table its font and grid colour from the appearance options.
    void applyAppearance();
    void applyGridColor();

    Ui::MainWindow *form() const { return ui.get(); }
    QLabel *stateLabel() const { return stateText; }
    QLabel *databaseNameLabel() const { return databaseNameText; }
    QLabel *databaseCountsLabel() const { return databaseCountsText; }
    QLabel *selectionCountsLabel() const { return selectionCountsText; }

    RecentList recentFiles{10};
    RecentList recentDirs{10};
    std::unique_ptr<QStringListModel> searchHistoryModel;
    std::unique_ptr<QCompleter> searchCompleter;

    QString appStyleSheetTemplate;
    QString toolBarStyleSheet;
    bool redisplayPending = false;
    qint32 firstVisibleRow = 0;
    quint32 displayOffset = 0; // position in the selection of the first record shown
    std::array<qint32, 10> headerSortDirection{};
    QString databaseName;

    // Hook: the last command-line argument waits here until catalogues can be opened.
    QString commandLineCatalog;

    FileTableModel *fileTableModel = nullptr;
    QItemSelectionModel *tableSelectionModel = nullptr;
    VolTableModel *volTableModel = nullptr;
    std::unique_ptr<VolComboModel> volComboModel;
    std::unique_ptr<balanceColumns> columnBalancer;

    // The tool bar's paging and fitting commands, enabled by each redisplay.
    struct NavigationActions
    {
        QAction *first;
        QAction *previous;
        QAction *next;
        QAction *last;
        QAction *fitWidth;
    } navigation{};

signals:
    void signal_diskListChanged();

public slots:
    void slot_saveSettings();
    void slot_setTableHeaders(bool redisplay);
    void slot_updateDisplay(bool goToStart);

private slots:
    void slot_resizeTimeout();
    void slot_welcome();
    void slot_pushButtonFirstClicked();
    void slot_pushButtonPreviousClicked();
    void slot_pushButtonNextClicked();
    void slot_pushButtonLastClicked();
    void slot_pushButtonFitWidthClicked();
    void slot_rowHeightSpinboxChanged(int height);
    void slot_rowTracker(int row);
    void slot_cellEdited(const QModelIndex &index, const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createStatusLabels();
    void createNavigationActions();
    void setUpTableView();
    void showPageStatus(quint32 end);

    std::unique_ptr<Ui::MainWindow> ui;
    QTimer *resizeTimer = nullptr;
    QLabel *stateText = nullptr;
    QLabel *databaseNameText = nullptr;
    QLabel *databaseCountsText = nullptr;
    QLabel *selectionCountsText = nullptr;
};

// The one main window, set first thing in its constructor.
extern MainWindow *mainWindow;

// Platform styles kept for delegation, and the menu bar's proxy style.
extern QStyle *vistaStyle;
extern QStyle *windowsStyle;
extern helpMenuStyle *menuBarStyle;

// The system locale's short date format, used for every date shown or exported.
extern QString dateFormat;
