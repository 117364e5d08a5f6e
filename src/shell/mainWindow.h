#pragma once

#include "shell/recentList.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>

class QCompleter;
class QLabel;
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
    qint32 displayOffset = 0;
    std::array<qint32, 10> headerSortDirection{};
    QString databaseName;

    // Hook: the last command-line argument waits here until catalogues can be opened.
    QString commandLineCatalog;

signals:
    void signal_diskListChanged();

public slots:
    void slot_saveSettings();

private slots:
    void slot_resizeTimeout();
    void slot_welcome();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createStatusLabels();
    void setUpTableView();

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
