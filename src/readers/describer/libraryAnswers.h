#pragma once

// What the readers built on libraries we do not control (MediaInfoLib,
// libarchive) find, as plain facts. Those libraries run in a worker process
// that may hang or blow up on a damaged file; these facts are all that comes
// back, and the catalogue takes them in this process.

#include <QByteArray>
#include <QString>

#include <optional>

class InputStream;

enum class LibraryJob : quint8 {
    sevenZipListing = 1, // members of a 7z archive
    videoDescription,    // picture size and length of a movie
    soundDescription,    // bit rate and length of a sound
};

struct LibraryMember
{
    QString name;
    quint64 size = 0;
    std::optional<quint64> fileTime; // FILETIME ticks; none when the archive gives no time
};

enum class LibraryEnd : quint8 { done = 1, cannotOpen, corrupt };

class LibraryAnswers
{
public:
    virtual ~LibraryAnswers() = default;
    // false: take no more members.
    virtual bool member(const LibraryMember &member) = 0;
    virtual void description(const QByteArray &text) = 0;
};

// The file a job reads: its bytes from the start, the same file open by
// descriptor for a library that opens files by name, and the name that leads
// to the very same file (empty when only the descriptor does).
struct LibraryFile
{
    InputStream &in;
    int descriptor = -1;
    QString namedPath;
};

// Runs `job` over `file` in this process, giving what it finds to `answers`.
LibraryEnd runLibraryJob(LibraryJob job, const LibraryFile &file, LibraryAnswers &answers);
