#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Settings changed here and, meanwhile, by another copy of the program: the
// other's file with this one's changes since `base` (keys set and removed)
// made over it, so that neither loses the keys the other wrote. The files it
// needs to parse them are made in `folder` and removed again; no value when
// they could not be.
std::optional<QByteArray> mergedSettings(const QString &folder, const QByteArray &base, const QByteArray &ours,
                                         const QByteArray &theirs);
