#include "indexing/directoryWalk.h"

#include "catalog/catalogHost.h"
#include "catalog/coreText.h"
#include "catalog/store/catalogStore.h"
#include "catalog/threads/stopToken.h"
#include "catalog/threads/threadBudget.h"
#include "indexing/directoryPrefetch.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// With a budget of one thread the walk keeps to its own thread.
int workersInForce()
{
    const int threads = threadBudget();
    return threads > 1 ? threads : 0;
}

} // namespace

DirectoryWalk::DirectoryWalk(Catalogue &catalogue, QObject *messageParent, StopToken &stopToken, int volumeRootLength)
    : workerThreads(workersInForce())
    , parent(messageParent)
    , stop(stopToken)
    , appender(catalogue, messageParent)
    , rootLength(volumeRootLength)
{
}

DirectoryWalk::~DirectoryWalk() = default;

void DirectoryWalk::say(const QString &line) const
{
    if (log)
        log(line);
}

// Names are bytes here; one that is not UTF-8 keeps its place, with
// replacement characters, and is mentioned in the log.
const QString &DirectoryWalk::shownName(const QString &path, const ListedEntry &entry) const
{
    if (entry.badName)
        say(coreText("%1%2 is not a valid UTF-8 name; it is recorded with replacement characters.").arg(path, entry.name));
    return entry.name;
}

// A catalogue that cannot grow could not take the next directory either: the
// walk of the disk stops after the one box, and the log says where.
void DirectoryWalk::stopForFullCatalogue(const QString &path)
{
    stop.request();
    say(coreText("The catalogue cannot grow: indexing of this disk stopped in %1").arg(path));
}

// Records a regular file, or a link to one (with the size of what it leads to).
void DirectoryWalk::recordFile(const QString &path, int directory, const ListedEntry &entry)
{
    if (entry.kind != ListedEntry::Kind::File)
        return;
    const QString &name = shownName(path, entry);
    if (skipFile && skipFile(name))
        return;
    FileRecord record;
    record.size = entry.size;
    record.date = entry.date;
    record.time = entry.time;
    record.subdir = currentSubdir;
    record.flags = FileRecord::longName;
    const std::optional<quint32> number = appender.appendFile(record, name);
    if (!number) {
        stopForFullCatalogue(path);
        return;
    }
    appender.openVolume().files += 1;
    if (extract)
        extract(FileLocation{directory, entry.rawName, path}, *number);
}

void DirectoryWalk::walk(const QString &path, bool indexFiles)
{
    if (stop.requested())
        return;
    prefetch = std::make_unique<DirectoryPrefetch>(workerThreads, settings.indexHidden, settings.skipMounted);
    std::shared_ptr<ListedDirectory> top = prefetch->start(QFile::encodeName(path));
    walkDirectory(path, *top, indexFiles);
    prefetch.reset();
}

void DirectoryWalk::walkDirectory(const QString &path, ListedDirectory &directory, bool indexFiles)
{
    if (stop.requested())
        return;
    prefetch->enter(directory);
    const int openError = directory.openError;
    // Not a directory, or gone: a read error of the disk, and the walk stops.
    // A directory that may not be read is only logged.
    if (openError == ENOTDIR || openError == ENOENT || openError == ELOOP) {
        catalogHost().showMessage(parent, CatalogHost::Icon::Critical, coreText("Error"),
                                  coreText("index_disk was called with non-directory argument\n%1\n\nThis probably "
                                           "means there was a disk read error of some sort.  Indexing will stop.")
                                      .arg(path));
        stop.request();
        return;
    }
    if (openError != 0 || directory.readError != 0) {
        const int error = openError != 0 ? openError : directory.readError;
        say(coreText("%1 could not be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
        return;
    }
    if (indexFiles) {
        const int descriptor = directory.descriptor->descriptor;
        // Events get their turn here too: a directory may hold millions of files.
        for (size_t index = 0; index < directory.entries.size(); ++index) {
            if (processEvents)
                processEvents();
            if (stop.requested())
                break;
            recordFile(path, descriptor, prefetch->entry(directory, index));
        }
    }
    if (!stop.requested())
        enterSubdirectories(path, directory);
}

void DirectoryWalk::enterSubdirectories(const QString &path, ListedDirectory &directory)
{
    for (size_t index = 0; index < directory.entries.size(); ++index) {
        if (processEvents)
            processEvents();
        if (stop.requested())
            return;
        ListedEntry &entry = prefetch->entry(directory, index);
        // Logged here, the one pass every entry goes through.
        if (entry.kind == ListedEntry::Kind::Unexamined) {
            say(coreText("%1%2 is left out: it could not be examined (%3).")
                    .arg(path, shownName(path, entry), QString::fromLocal8Bit(std::strerror(entry.statError))));
            continue;
        }
        if (entry.kind == ListedEntry::Kind::LoopsBack) {
            say(coreText("%1%2 leads back into a directory being indexed; it is not entered again.")
                    .arg(path, shownName(path, entry)));
            continue;
        }
        if (entry.kind != ListedEntry::Kind::Subdirectory)
            continue;
        const QString &name = shownName(path, entry);
        const QString relative = path.mid(rootLength) + name + QLatin1Char('/');
        const int verdict = directoryFilter ? directoryFilter(relative) : 2;
        if (verdict == 0) {
            ++dirsSkipped;
            prefetch->leave(*entry.subdirectory);
            entry.subdirectory.reset();
            continue;
        }
        const std::optional<quint32> number = appender.appendSubdir(path.mid(rootLength + pathCutLength) + name);
        if (!number) {
            stopForFullCatalogue(path);
            return;
        }
        currentSubdir = *number;
        walkDirectory(path + name + QLatin1Char('/'), *entry.subdirectory, verdict == 2);
        appender.openVolume().subdirs += 1;
        prefetch->leave(*entry.subdirectory);
        entry.subdirectory.reset();
    }
}
