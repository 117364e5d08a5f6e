#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `inspect` on the first modal widget that comes up, then closes it and
// any that follow, from a short repeating timer: a test never blocks.
class ModalWatcher : public QObject
{
public:
    explicit ModalWatcher(std::function<void(QWidget *)> look)
        : inspect(std::move(look))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (!seen)
                    inspect(modal);
                seen = true;
                modal->close();
            }
        });
        timer.start(20);
    }
    bool seen = false;

private:
    std::function<void(QWidget *)> inspect;
    QTimer timer;
};
