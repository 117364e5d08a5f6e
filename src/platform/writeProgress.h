#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

// Told how far a write that may last has come (bytes, or what its writer
// counts), and asked whether to go on: false stops the write, which then fails.
using WriteProgress = std::function<bool(qint64 done)>;

// Why a write that its progress stopped failed.
inline QString writeStoppedReason()
{
    return QCoreApplication::translate("CheckedFileWrite", "the write was stopped");
}
