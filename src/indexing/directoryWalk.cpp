#include "indexing/directoryWalk.h"

#include "catalog/catalogHost.h"
#include "catalog/catalogStore.h"
#include "catalog/coreText.h"
#include "catalog/stopToken.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Modification time in local time, converted once per file.
void setTimestamp(FileRecord &record, const struct timespec &modified)
{
    struct tm local {};
    const time_t seconds = modified.tv_sec;
    if (!localtime_r(&seconds, &local))
        return;
    record.date = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    record.time = ((local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59)) * 1000
        + int(modified.tv_nsec / 1000000);
}

// Closes a directory descriptor however the reading ends.
struct DirectoryHandle
{
    DIR *stream = nullptr;
    ~DirectoryHandle()
    {
        if (stream)
            closedir(stream);
    }
};

} // namespace

DirectoryWalk::DirectoryWalk(Catalogue &catalogue, QObject *messageParent, StopToken &stopToken, int volumeRootLength)
    : parent(messageParent)
    , stop(stopToken)
    , appender(catalogue, messageParent)
    , rootLength(volumeRootLength)
{
}

void DirectoryWalk::say(const QString &line) const
{
    if (log)
        log(line);
}

// Names are bytes here; one that is not UTF-8 keeps its place, with
// replacement characters, and is mentioned in the log.
QString DirectoryWalk::decodedName(const QString &path, const QByteArray &name) const
{
    const QString decoded = QString::fromUtf8(name);
    if (decoded.contains(QChar::ReplacementCharacter) && decoded.toUtf8() != name)
        say(coreText("%1%2 is not a valid UTF-8 name; it is recorded with replacement characters.").arg(path, decoded));
    return decoded;
}

bool DirectoryWalk::readDirectory(const QString &path, int directory, std::vector<Entry> &entries)
{
    DirectoryHandle handle;
    const int listing = dup(directory);
    handle.stream = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!handle.stream && listing >= 0)
        close(listing);
    if (!handle.stream) {
        say(coreText("%1 could not be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    while (const dirent *entry = readdir(handle.stream)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (!indexHidden && name[0] == '.')
            continue;
        entries.push_back({QByteArray(name), entry->d_type});
    }
    return true;
}

// A catalogue that cannot grow could not take the next directory either: the
// walk of the disk stops after the one box, and the log says where.
void DirectoryWalk::stopForFullCatalogue(const QString &path)
{
    stop.request();
    say(coreText("The catalogue cannot grow: indexing of this disk stopped in %1").arg(path));
}

// Records a regular file, or a link to one (with the size of what it leads to).
void DirectoryWalk::recordFile(const QString &path, int directory, const Entry &entry)
{
    if (entry.type != DT_REG && entry.type != DT_LNK && entry.type != DT_UNKNOWN)
        return;
    struct stat status {};
    if (fstatat(directory, entry.name.constData(), &status, 0) != 0 || !S_ISREG(status.st_mode))
        return;
    const QString name = decodedName(path, entry.name);
    if (skipFile && skipFile(name))
        return;
    FileRecord record;
    record.size = quint64(status.st_size);
    setTimestamp(record, status.st_mtim);
    record.subdir = currentSubdir;
    record.flags = FileRecord::longName;
    record.name = name;
    record.extensionPos = extensionPosition(name);
    const std::optional<quint32> number = appender.appendFile(std::move(record));
    if (!number) {
        stopForFullCatalogue(path);
        return;
    }
    appender.openVolume().files += 1;
    if (extract)
        extract(FileLocation{directory, entry.name, path}, *number);
}

void DirectoryWalk::walk(const QString &path, bool indexFiles)
{
    walkDirectory(path, AT_FDCWD, QFile::encodeName(path).constData(), indexFiles);
}

void DirectoryWalk::walkDirectory(const QString &path, int parentDirectory, const char *name, bool indexFiles)
{
    if (stop.requested())
        return;
    // A subdirectory that became a link since it was listed is not followed;
    // the start path ends in "/", so a link given there still is.
    const int directory = openat(parentDirectory, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat self {};
    // Not a directory, or gone: a read error of the disk, and the walk stops.
    // A directory that may not be read is only logged.
    if (directory < 0 && (errno == ENOTDIR || errno == ENOENT || errno == ELOOP)) {
        catalogHost().showMessage(parent, CatalogHost::Icon::Critical, coreText("Error"),
                                  coreText("index_disk was called with non-directory argument\n%1\n\nThis probably means "
                                     "there was a disk read error of some sort.  Indexing will stop.")
                                      .arg(path));
        stop.request();
        return;
    }
    if (directory < 0 || fstat(directory, &self) != 0) {
        say(coreText("%1 could not be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        if (directory >= 0)
            close(directory);
        return;
    }
    std::vector<Entry> entries;
    const bool readable = readDirectory(path, directory, entries);
    if (readable) {
        openDirectories.emplace_back(self.st_dev, self.st_ino);
        if (indexFiles) {
            for (const Entry &entry : entries) {
                if (stop.requested())
                    break;
                recordFile(path, directory, entry);
            }
        }
        if (!stop.requested())
            enterSubdirectories(path, directory, entries, self.st_dev);
        openDirectories.pop_back();
    }
    close(directory);
}

void DirectoryWalk::enterSubdirectories(const QString &path, int directory, const std::vector<Entry> &entries,
                                        unsigned long long device)
{
    for (const Entry &entry : entries) {
        if (processEvents)
            processEvents();
        if (stop.requested())
            return;
        if (entry.type != DT_DIR && entry.type != DT_UNKNOWN)
            continue;
        struct stat status {};
        // Symbolic links are never entered.
        if (fstatat(directory, entry.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode))
            continue;
        if (skipMounted && status.st_dev != device)
            continue;
        // A directory already on the way down (a bind mount of an ancestor) would never end.
        const std::pair<unsigned long long, unsigned long long> identity(status.st_dev, status.st_ino);
        if (std::find(openDirectories.begin(), openDirectories.end(), identity) != openDirectories.end()) {
            say(coreText("%1%2 leads back into a directory being indexed; it is not entered again.")
                    .arg(path, decodedName(path, entry.name)));
            continue;
        }
        const QString name = decodedName(path, entry.name);
        const QString relative = path.mid(rootLength) + name + QLatin1Char('/');
        const int verdict = directoryFilter ? directoryFilter(relative) : 2;
        if (verdict == 0) {
            ++dirsSkipped;
            continue;
        }
        const std::optional<quint32> number = appender.appendSubdir(path.mid(rootLength + pathCutLength) + name);
        if (!number) {
            stopForFullCatalogue(path);
            return;
        }
        currentSubdir = *number;
        walkDirectory(path + name + QLatin1Char('/'), directory, entry.name.constData(), verdict == 2);
        appender.openVolume().subdirs += 1;
    }
}
