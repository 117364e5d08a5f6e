#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// How a program run ended: whether with exit code 0, and otherwise why not,
// in the program's own words where it gave any.
struct CommandResult
{
    bool succeeded = false;
    QString errorText;
};

using CommandDone = std::function<void(const CommandResult &)>;
// Runs a program with its argument list, never through a shell, and calls
// `done` when it has ended.
using CommandRunner =
    std::function<void(const QString &program, const QStringList &arguments, const CommandDone &done)>;

// The real runner: the program runs beside the event loop, which it never blocks.
void runTool(const QString &program, const QStringList &arguments, const CommandDone &done);

// A reason fit for one log line: whitespace folded, at most a few hundred characters.
QString oneLineReason(const QString &text);
