#pragma once

#include "platform/toolRun.h"

#include <QDBusConnection>
#include <QList>
#include <QStringList>

// The umount and eject tools as tests see them: each command is recorded
// instead of run; a program in `failing` fails as on a busy device, one in
// `silent` never ends.
struct ToolRecorder
{
    QList<QStringList> commands; // each program run, followed by its arguments
    QStringList failing;
    QStringList silent;

    CommandRunner runner()
    {
        return [this](const QString &program, const QStringList &arguments, const CommandDone &done) {
            commands.append(QStringList{program} + arguments);
            if (silent.contains(program))
                return;
            if (failing.contains(program))
                done({false, program + QStringLiteral(": device is busy")});
            else
                done({true, QString()});
        };
    }
};

// A bus that was never connected: no UDisks2 to ask.
inline QDBusConnection noBus()
{
    return QDBusConnection(QStringLiteral("no bus"));
}
