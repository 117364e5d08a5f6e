#include "widgets/writeProgressWindow.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace {

// The bar's steps: a count of bytes or entries may not fit its int.
constexpr int steps = 1000;

QString tr(const char *text)
{
    return QCoreApplication::translate("WriteProgressWindow", text);
}

} // namespace

WriteProgressWindow::WriteProgressWindow(QWidget *parent, const QString &title, const QString &target,
                                         qint64 writeTotal)
    : window(parent)
    , total(writeTotal)
{
    window.setWindowTitle(title);
    // A long path is cut in the middle rather than widening the window past the screen.
    const QString shown = window.fontMetrics().elidedText(QDir::toNativeSeparators(target), Qt::ElideMiddle,
                                                          window.fontMetrics().averageCharWidth() * 60);
    window.setLabelText(tr("Writing to %1...").arg(shown));
    window.setCancelButtonText(tr("Stop"));
    window.setRange(0, steps);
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
