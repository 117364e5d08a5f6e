#include "widgets/writeProgressWindow.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The bar's steps: a count of bytes or entries may not fit its int.
constexpr int steps = 1000;

} // namespace

WriteProgressWindow::WriteProgressWindow(QWidget *parent, const QString &text, qint64 writeTotal)
    : window(text, QCoreApplication::translate("WriteProgressWindow", "Stop"), 0, steps, parent)
    , total(writeTotal)
{
    window.setWindowModality(Qt::ApplicationModal);
    window.setMinimumDuration(500);
    // Left at its end until the write is over, never shown again by a late call.
    window.setAutoReset(false);
    window.setValue(0);
}

WriteProgress WriteProgressWindow::progress()
{
    return [this](qint64 done) { return keepGoing(done); };
}

bool WriteProgressWindow::keepGoing(qint64 done)
{
    window.setValue(total > 0 ? int(std::clamp<qint64>(done, 0, total) * steps / total) : steps);
    // The window shows itself, once due, from its own timer.
    QCoreApplication::processEvents();
    return !window.wasCanceled();
}
