/*
 * Scans the file's folder once and removes the entries named after the file with a dot and six
 * letters that are this user's regular files, last written before now minus the slack. Names are
 * gathered during the scan and unlinked after it.
 */
#include "platform/staleTemporaryFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file written now may show an earlier time: the kernel's clock for file
// times lags by a tick, and FAT keeps them to two seconds.
constexpr qint64 clockSlackSeconds = 2;

bool isTemporaryName(const QByteArray &name, const QByteArray &prefix)
{
    constexpr int placeholderLength = 6;
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // For the prefix "a.ini.", the name "a.ini.XyZabc" matches, while "a.ini.lock" (too short) and
    // "a.ini.12345a" (digits) do not.
    return name.size() == prefix.size() + placeholderLength && name.startsWith(prefix)
        && std::all_of(name.cend() - placeholderLength, name.cend(), isLetter);
}

} // namespace

void removeStaleTemporaryFiles(const QString &file)
{
    const QFileInfo info(file);
    const QByteArray prefix = QFile::encodeName(info.fileName()) + '.';
    const std::unique_ptr<DIR, int (*)(DIR *)> folder(::opendir(QFile::encodeName(info.absolutePath()).constData()),
                                                      ::closedir);
    if (!folder)
        return;
    // Entries are looked up through the open folder, so they stay in the folder that was scanned
    // even if its path changes meanwhile.
    const int folderFile = ::dirfd(folder.get());
    const uid_t user = ::geteuid();
    const qint64 writtenBefore = QDateTime::currentSecsSinceEpoch() - clockSlackSeconds;
    std::vector<QByteArray> stale;
    while (const dirent *entry = ::readdir(folder.get())) {
        const QByteArray name(entry->d_name);
        struct stat status {};
        // With AT_SYMLINK_NOFOLLOW a link is judged as itself and, not being a regular file, is
        // kept.
        if (isTemporaryName(name, prefix) && ::fstatat(folderFile, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(status.st_mode) && status.st_uid == user && status.st_mtim.tv_sec < writtenBefore)
            stale.push_back(name);
    }
    // Removed only after the scan, since POSIX leaves unspecified whether readdir still returns
    // entries removed during it.
    for (const QByteArray &name : stale)
        ::unlinkat(folderFile, name.constData(), 0);
}
