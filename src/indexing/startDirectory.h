#pragma once

#include <QString>

#include <optional>

// The start directory of indexing, always a directory of the drive being
// indexed: "/" for the drive's root, otherwise "/a/b" without a trailing "/".
// A ".." at the root stays at the root, as it does in the file system.
QString cleanStartDirectory(const QString &text);

// `path` as a directory of `drive` ("/" for the drive itself), comparing whole
// path components; nothing when `path` is not on that drive.
std::optional<QString> pathOnDrive(const QString &drive, const QString &path);
