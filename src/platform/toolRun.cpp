/*
 * Runs an external program without blocking and reports how it ended through a callback. runTool
 * starts a parentless QProcess with the null device as standard input. A failed start or a finish
 * reports through done and schedules the deletion. howItEnded prefers the program's folded
 * standard error over a bare exit code.
 */
#include "platform/toolRun.h"

#include "platform/platformText.h"

#include <QProcess>

namespace {

CommandResult howItEnded(QProcess &process, const QString &program, int exitCode, QProcess::ExitStatus status)
{
    // A crash is reported before the exit code or standard error is looked at.
    if (status != QProcess::NormalExit)
        return {false, platformText("%1 stopped abnormally").arg(program)};
    if (exitCode == 0)
        return {true, QString()};
    const QString said = oneLineReason(QString::fromLocal8Bit(process.readAllStandardError()));
    if (!said.isEmpty())
        return {false, said};
    return {false, platformText("%1 ended with exit code %2").arg(program).arg(exitCode)};
}

} // namespace

QString oneLineReason(const QString &text)
{
    constexpr int longest = 400;
    const QString folded = text.simplified();
    // Example: 450 characters after folding become the first 400 plus "...", 403 in all.
    if (folded.size() <= longest)
        return folded;
    return folded.left(longest) + QStringLiteral("...");
}

void runTool(const QString &program, const QStringList &arguments, const CommandDone &done)
{
    // No parent: destroying a running QProcess waits for it, so a tool still
    // running when nobody waits any more ends on its own and frees itself then.
    auto *process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, program, done](QProcess::ProcessError error) {
        // Only a failed start ends the run here; every other ending is reported by the finished
        // handler below.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        done({false, platformText("%1 could not be started: %2").arg(program, process->errorString())});
    });
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
                     [process, program, done](int exitCode, QProcess::ExitStatus status) {
                         // deleteLater rather than delete: the process is still emitting this
                         // signal, and howItEnded still reads its standard error.
                         process->deleteLater();
                         done(howItEnded(*process, program, exitCode, status));
                     });
    process->start(program, arguments);
}
