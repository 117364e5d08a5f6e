#pragma once

#include <QString>
#include <QStringList>

// Loads a catalogue file with no questions asked; false after saying why not.
bool loadCatalogue(const QString &path);

// Writes the names of the selected records, one per line, for standard tools.
bool writeSelectedNames(const QString &path);

// Prints the selected records as "volume<TAB>subdirectory<TAB>name" lines.
void printSelection();

// Runs a command and returns its wall time in milliseconds, or -1 when it
// failed. It is started with posix_spawn, which does not copy this process:
// a fork of a benchmark holding a catalogue costs the peer tens of milliseconds. Its output is read through a pipe to the end, as a tool reading it
// would (GNU grep stops at the first match when it writes to /dev/null); the
// first few kilobytes of it are kept in `output` when given, and its
// non-empty lines counted into `lines`.
qint64 timeCommand(const QString &program, const QStringList &arguments, const QStringList &environment = {},
                   QByteArray *output = nullptr, quint64 *lines = nullptr);

// Thread counts from a comma-separated list, or 1, 2, 4, 8.
QList<int> threadCounts(const QString &list);
