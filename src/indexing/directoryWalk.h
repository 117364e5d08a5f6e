#pragma once

#include "catalog/store/catalogueAppender.h"
#include "indexing/walkSettings.h"
#include "readers/fileLocation.h"

#include <QString>

#include <functional>
#include <memory>

class DirectoryPrefetch;
class QObject;
class StopToken;
struct ListedDirectory;
struct ListedEntry;

// Walks one directory tree of the disk being indexed and appends its contents
// to `catalogue` as volume `volumeCount`: in each directory all files
// first, then each subdirectory as a placeholder record and a subdirectory
// entry followed by its own contents. Worker threads open, list and stat
// the directories ahead of it; the records, log lines and calls out are
// made on the calling thread, in the same order as without them.
class DirectoryWalk
{
public:
    // volumeRootLength: characters of the volume's mount point that stored
    // paths leave out ("/media/key" gives 10, "/" gives 0).
    // stop: asked before every entry; the walk asks it too when it cannot go on.
    DirectoryWalk(Catalogue &catalogue, QObject *parent, StopToken &stop, int volumeRootLength);
    ~DirectoryWalk();

    // Walks `path` (absolute, ending in "/"); records its files only when `indexFiles`.
    void walk(const QString &path, bool indexFiles);

    WalkSettings settings;
    int pathCutLength = 0;          // in relative mode, the start directory cut from stored paths
    quint32 currentSubdir = 0;      // the subdirectory number of the files being recorded
    quint32 dirsSkipped = 0;
    int workerThreads;              // from the thread budget; 0: the calling thread reads and stats everything itself

    // What the window adds to the walk; each may be left empty.
    std::function<bool(const QString &name)> skipFile;       // index-time file filter
    std::function<int(const QString &path)> directoryFilter; // 0 skip, 2 walk and record, other walk only
    std::function<void(const FileLocation &file, quint32 record)> extract;
    std::function<void()> processEvents;                     // before every entry of both passes; throttled by the caller
    std::function<void(const QString &line)> log;

private:
    void walkDirectory(const QString &path, ListedDirectory &directory, bool indexFiles);
    void recordFile(const QString &path, int directory, const ListedEntry &entry);
    void enterSubdirectories(const QString &path, ListedDirectory &directory);
    void stopForFullCatalogue(const QString &path);
    void say(const QString &line) const;
    const QString &shownName(const QString &path, const ListedEntry &entry) const;

    QObject *parent;
    StopToken &stop;
    CatalogueAppender appender;
    int rootLength;
    std::unique_ptr<DirectoryPrefetch> prefetch; // while a walk runs
};
