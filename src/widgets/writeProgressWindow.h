#pragma once

#include "platform/writeProgress.h"

#include <QProgressDialog>

// The window over a write that may last, such as one into a pipe whose reader
// is slow: it comes up once the write has gone on for about half a second,
// names the target, shows how far the write is and has a Stop button. While
// the write runs, every window goes on painting; being application-modal,
// this one keeps the user from changing what is being written.
class WriteProgressWindow
{
public:
    // `total` is what the write counts up to: bytes, or entries of a selection.
    WriteProgressWindow(QWidget *parent, const QString &title, const QString &target, qint64 total);
    WriteProgressWindow(const WriteProgressWindow &) = delete;
    WriteProgressWindow &operator=(const WriteProgressWindow &) = delete;

    // For the write: shows how far it is, lets the windows paint, and is
    // false once the user pressed Stop.
    WriteProgress progress();
    // Takes the window away once the write is over, before its outcome is told.
    void hide() { window.hide(); }

private:
    bool keepGoing(qint64 done);

    QProgressDialog window;
    const qint64 total;
};
