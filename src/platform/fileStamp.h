#pragma once

#include <QString>

#include <array>

// What a file is at a moment, by stat alone, links followed: written again,
// replaced, or another put in its place, it shows as a change. A device or a
// pipe stays the same node whatever goes through it.
class FileStamp
{
public:
    static FileStamp of(const QString &path);

    bool exists() const { return fields[0] == present; }
    bool operator==(const FileStamp &other) const { return fields == other.fields; }
    bool operator!=(const FileStamp &other) const { return fields != other.fields; }

private:
    enum : qint64 { absent, present, unreachable };
    // Whether it exists (or the error that hid it), then its device, inode,
    // mode, device number, size and times.
    std::array<qint64, 10> fields{};
};
