#pragma once

#include "catalog/fileTypes/extractionFlags.h"
#include "catalog/store/catalogueAppender.h"

#include <QString>

#include <functional>
#include <memory>

class InputStream;
class LibraryDescriber;
class QIODevice;
class QObject;
class StopToken;

// What a reader reports.
enum class ExtractResult {
    Done = 0,
    Skipped = 2,     // the user declined, or the reader passed the file by
    NotThisFormat = 3, // a self-extracting probe found no archive of its kind
    CannotOpen = 4,
    Corrupt = 5,
    OutOfMemory = 6, // an archive lister could not append a member
};

// Which files the readers look inside while a disk is indexed.
enum class ExtractionMode {
    None,
    Configured, // as configured per file type
    All,
};

// How a member's name is cased when it is recorded.
enum class MemberNameCase { AsStored, Upper, Lower };
// Where the text of a FILE_ID.DIZ member of a zip goes.
enum class DizTarget { Ignored, Member, Archive };

// What the user chose for the readers, taken from the options once per disk.
// The defaults are those of a fresh install.
struct ExtractionSettings
{
    bool memberPaths = false; // members keep the paths stored with them, not their base names only
    MemberNameCase memberCase = MemberNameCase::AsStored;
    DizTarget fileIdDiz = DizTarget::Archive;
    bool newCommentsWin = false; // a second comment replaces the first without asking
    bool askEachFile = false; // ask before looking inside each file
    int commentLength = 64;   // the most bytes of a comment kept
    int extraInfoLength = 64; // the most bytes of a description kept
    ExtractionFlags typeFlags = defaultExtractionFlags(); // per file-type row, in the configured mode
};

// The walk's side of extraction: what readers need of the indexing window.
struct ExtractionContext
{
    explicit ExtractionContext(Catalogue &target, QObject *window = nullptr)
        : catalogue(target), parent(window), appender(target, window)
    {
    }

    Catalogue &catalogue; // the one being indexed
    QObject *parent;
    CatalogueAppender appender; // archive members go in through it
    StopToken *stopToken = nullptr; // the walk's
    ExtractionMode mode = ExtractionMode::Configured;
    ExtractionSettings settings;
    bool extractAllAnswered = false;
    bool extractAllAnswer = false; // true: skip every file
    // Runs the readers built on libraries we do not control in a worker
    // process; without one they run in this process.
    LibraryDescriber *describer = nullptr;
    std::function<void(const QString &line)> log;
    std::function<void()> processEvents;

    void say(const QString &line) const
    {
        if (log)
            log(line);
    }
    void stop() const;
    bool stopped() const;
    // Lets the window repaint and take Stop between files.
    void letEventsRun() const
    {
        if (processEvents)
            processEvents();
    }
};

// The file a reader describes, already open: readers never open files
// themselves, so tests and fuzz targets hand them bytes from memory.
struct ReaderFile
{
    InputStream &in;
    QString directory; // as messages show it, ending in "/"
    QString name;      // the recorded name
    int flags;         // the row's extraction flags, or 7 in the all mode
    quint32 record;    // the file's own record: members follow it
    // Opens the same path again (null after a log line): an archive spanning
    // floppies goes on in the file of that name on the next disk.
    std::function<std::unique_ptr<QIODevice>()> reopen;
};

using FileInfoReader = ExtractResult (*)(ExtractionContext &context, const ReaderFile &file);

// How an archive lister's walk ended.
enum class Listing { done, corrupt, outOfMemory };
// The usual end of a lister: a corrupt archive logs `corruptLine` (its %1
// and %2 the directory and the file name), events run, and the result says
// how the walk ended.
ExtractResult endListing(ExtractionContext &context, const ReaderFile &file, Listing listing,
                         const QString &corruptLine);
