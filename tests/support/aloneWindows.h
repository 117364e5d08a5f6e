#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Tool windows a test builds without their opener, shown as the opener shows
// them: deleted once closed, and the rest when the case closes them all.
class AloneWindows
{
public:
    template <class Window>
    Window *show(Window *window)
    {
        window->setAttribute(Qt::WA_DeleteOnClose);
        windows.append(window);
        window->show();
        return window;
    }
    void closeAll()
    {
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        windows.clear();
    }

private:
    QList<QPointer<QWidget>> windows;
};
