#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QFile;
class QObject;
class StopToken;
struct FileRecord;

// What a reader reports.
enum class ExtractResult {
    Done = 0,
    Skipped = 2,     // the user declined, or the reader passed the file by
    NotThisFormat = 3, // a self-extracting probe found no archive of its kind
    CannotOpen = 4,
    Corrupt = 5,
    OutOfMemory = 6, // an archive lister could not append a member
};

// The walk's side of extraction: what readers need of the indexing window.
struct ExtractionContext
{
    QObject *parent = nullptr;
    StopToken *stopToken = nullptr; // the walk's
    int mode = 1; // 0 none, 1 as configured per file type, 2 everything
    bool extractAllAnswered = false;
    bool extractAllAnswer = false; // true: skip every file
    std::function<void(const QString &line)> log;
    std::function<void()> processEvents;

    void say(const QString &line) const
    {
        if (log)
            log(line);
    }
    void stop() const;
    bool stopped() const;
};

// Every reader: the file's directory (ending in "/"), its name, the extraction
// flags, and the record number of the file itself (the archive of members).
using FileInfoReader = ExtractResult (*)(ExtractionContext &context, const QString &directory,
                                         const QString &fileName, int flags, quint32 record);

// The reader of each file type id; a type whose reader is not built has none.
extern std::array<FileInfoReader, 49> fileInfoReaders;

// Describes the file of record `record` with the reader of its type.
void extractFileInfo(ExtractionContext &context, const QString &directory, quint32 record);

// true: skip the file, as the user answered (or remembered for this disk).
bool askBeforeExtracting(ExtractionContext &context, const QString &fileName);

// The file open for reading, or null after a log line.
std::unique_ptr<QFile> openForExtraction(ExtractionContext &context, const QString &directory,
                                         const QString &fileName);

// How a format stores a member's name.
enum class MemberNameForm { PathBytes, PlainBytes, Latin1Bytes, RarBytes };

// Appends a member of archive `archive` after the name rules; false when the
// catalogue could not grow (the user is told, the walk stops: return OutOfMemory).
bool addMemberRecord(ExtractionContext &context, const char *listerName, quint32 archive, const QByteArray &name,
                     MemberNameForm form, quint64 size, const QDate &date, qint32 time);
