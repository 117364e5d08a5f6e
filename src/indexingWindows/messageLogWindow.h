#pragma once

#include "widgets/dialogFrame.h"

#include <memory>

class QAction;

namespace Ui {
class MessageLogWindow;
}

// Collects the messages of indexing; the user may edit, save and wrap them.
class MessageLogWindow : public DialogFrame
{
    Q_OBJECT

public:
    explicit MessageLogWindow(QWidget *parent);
    ~MessageLogWindow() override;

    Ui::MessageLogWindow *form() const { return ui.get(); }
    QString logFileName() const { return fileName; }
    bool writeLogFile(const QString &name);
    // Moves the log beside `window`, or at least off `keepVisible` (global
    // coordinates); a place the user stored for it is kept.
    void placeBeside(const QWidget *window, const QRect &keepVisible);

public slots:
    void slot_logMessage(const QString &message);
    void slot_closeLog();
    void slot_keyToMl(int key, int modifiers);
    void slot_wheelToMl(QPoint position, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::Orientation orientation);

private slots:
    bool slot_save();
    bool slot_saveAs();
    void slot_wrapToggle();

private:
    void createLogActions();
    void setLogFileName(const QString &name);
    void updateWrapStatusTip();
    void applyWrap();

    std::unique_ptr<Ui::MessageLogWindow> ui;
    bool introShown = false;
    QString fileName;
    QString formTitle;
    QAction *wrapAction = nullptr;
};
