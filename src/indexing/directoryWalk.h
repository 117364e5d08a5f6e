#pragma once

#include "catalog/catalogueAppender.h"
#include "catalog/optionValues.h"
#include "readers/fileLocation.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QObject;
class StopToken;

// Walks one directory tree of the disk being indexed and appends its contents
// to `catalogue` as volume `volumeCount`: in each directory all files
// first, then each subdirectory as a placeholder record and a subdirectory
// entry followed by its own contents. One stat-family call per entry.
class DirectoryWalk
{
public:
    // volumeRootLength: characters of the volume's mount point that stored
    // paths leave out ("/media/key" gives 10, "/" gives 0).
    // stop: asked before every entry; the walk asks it too when it cannot go on.
    DirectoryWalk(Catalogue &catalogue, QObject *parent, StopToken &stop, int volumeRootLength);

    // Walks `path` (absolute, ending in "/"); records its files only when `indexFiles`.
    void walk(const QString &path, bool indexFiles);

    // The options in force when the walk is made, as the indexing window's are.
    bool indexHidden = Index_hidden;
    bool skipMounted = Skip_NTFS_mounted;
    int pathCutLength = 0;          // in relative mode, the start directory cut from stored paths
    quint32 currentSubdir = 0;      // the subdirectory number of the files being recorded
    quint32 dirsSkipped = 0;

    // What the window adds to the walk; each may be left empty.
    std::function<bool(const QString &name)> skipFile;       // index-time file filter
    std::function<int(const QString &path)> directoryFilter; // 0 skip, 2 walk and record, other walk only
    std::function<void(const FileLocation &file, quint32 record)> extract;
    std::function<void()> processEvents;
    std::function<void(const QString &line)> log;

private:
    struct Entry
    {
        QByteArray name;
        unsigned char type; // from the directory listing; DT_UNKNOWN when it does not say
    };

    // Opens `name` below `parentDirectory` (a descriptor, or AT_FDCWD for
    // an absolute name): a path may grow longer than the system lets one open.
    void walkDirectory(const QString &path, int parentDirectory, const char *name, bool indexFiles);
    bool readDirectory(const QString &path, int directory, std::vector<Entry> &entries);
    void recordFile(const QString &path, int directory, const Entry &entry);
    void enterSubdirectories(const QString &path, int directory, const std::vector<Entry> &entries,
                             unsigned long long device);
    void stopForFullCatalogue(const QString &path);
    void say(const QString &line) const;
    QString decodedName(const QString &path, const QByteArray &name) const;

    QObject *parent;
    StopToken &stop;
    CatalogueAppender appender;
    int rootLength;
    std::vector<std::pair<unsigned long long, unsigned long long>> openDirectories; // device, inode
};
