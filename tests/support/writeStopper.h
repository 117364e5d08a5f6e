#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

// The user in front of a write that goes on: from a short repeating timer it
// waits for the write's progress window, asks `watched` to repaint, and once
// `watched` has painted under that window, presses its Stop button. Nothing
// here waits on a clock: a write that lets no events through is never
// stopped, and nothing is painted while it runs.
class WriteStopper : public QObject
{
public:
    explicit WriteStopper(QWidget *watchedWindow)
        : watched(watchedWindow)
    {
        watched->installEventFilter(this);
        connect(&timer, &QTimer::timeout, this, &WriteStopper::poll);
        timer.start(20);
    }

    // Empty when the write's progress window came up application-modal with
    // this title, named the target (its path cut in the middle where long),
    // `watched` painted under it and its Stop was pressed; else what was not so.
    QString problem(const QString &title, const QString &targetName) const
    {
        if (paintsUnderIt == 0)
            return QStringLiteral("nothing was painted while the write ran");
        if (shownTitle != title)
            return QStringLiteral("the progress window's title was ") + shownTitle;
        if (!shownText.startsWith(QLatin1String("Writing to /")) || !shownText.endsWith(targetName + QLatin1String("...")))
            return QStringLiteral("the progress window said ") + shownText;
        if (modality != Qt::ApplicationModal)
            return QStringLiteral("the progress window was not application-modal");
        return pressedStop ? QString() : QStringLiteral("Stop was not pressed");
    }

private:

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == watched && event->type() == QEvent::Paint && progress && !pressedStop)
            ++paintsUnderIt;
        return false;
    }

    void poll()
    {
        auto *window = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!window || pressedStop)
            return;
        if (!progress) {
            progress = window;
            shownTitle = window->windowTitle();
            shownText = window->labelText();
            modality = window->windowModality();
            watched->update();
            return;
        }
        if (paintsUnderIt == 0)
            return;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->text() == QLatin1String("Stop")) {
                pressedStop = true;
                button->click();
                return;
            }
        }
    }

    QWidget *watched;
    QString shownTitle;
    QString shownText;
    Qt::WindowModality modality = Qt::NonModal;
    int paintsUnderIt = 0; // paints of the watched window while the progress window was up
    bool pressedStop = false;
    QPointer<QProgressDialog> progress;
    QTimer timer;
};
