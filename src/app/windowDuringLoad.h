#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QLabel;
class QMainWindow;
class QWidget;

// The main window while a catalogue loads on its thread, from the first news
// of the load's progress on (questions and errors before it find the window
// as it was): everything but the status bar disabled, the greyed windows'
// closing refused, the progress in the status label, and the windows painted
// between runs of entries. What the user does meanwhile to any window of the
// program is dropped, not kept for later, until this goes: the window may
// still look greyed while what was loaded is being shown.
class WindowDuringLoad : public QObject
{
    Q_OBJECT

public:
    WindowDuringLoad(QMainWindow &window, QLabel &status);
    ~WindowDuringLoad() override;

    // Shows how far the load has come and lets the windows paint and answer
    // their window system; often enough to look alive.
    void progress(qint64 read, qint64 total);
    // The load is over: the windows, the focus and the status come back as
    // they were (at the latest when this goes).
    void ended();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void begin();
    // The main window, and windows greyed for the load or inside one.
    bool wasGreyed(const QWidget *widget) const;

    QMainWindow &window;
    QLabel &status;
    bool begun = false;
    bool over = false;
    QString statusBefore;
    QString shown;
    std::vector<QPointer<QWidget>> disabled;
    QPointer<QWidget> focusBefore;
    QElapsedTimer sinceEvents;
};
