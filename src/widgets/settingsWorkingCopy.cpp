#include "widgets/settingsWorkingCopy.h"

#include "platform/checkedFileWrite.h"
#include "platform/storedBytes.h"
#include "widgets/settingsMerge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another copy of the program holds the lock only while it writes.
constexpr int lockWaitMs = 5000;

// The user's runtime folder is in memory where the session has one: a full
// disk then keeps nothing from being read.
QString workingFolderBase()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat status {};
    if (!runtime.isEmpty() && ::stat(runtime.constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0)
        return QFile::decodeName(runtime);
    return QDir::tempPath();
}

// The file put in the settings file's place is made in its folder (the
// folder of the file a link leads to): where that may not be written, the
// system says only "Permission denied".
QString writeFailure(const QString &path, const QString &error)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(target.isEmpty() ? path : target).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        return error;
    return QCoreApplication::translate("ScopedSettings", "its folder %1 may not be written: %2")
        .arg(QDir::toNativeSeparators(folder), error);
}

} // namespace

QString SettingsWorkingCopy::open(const QString &settingsPath)
{
    if (!folder || settingsPath != path)
        startAnew(settingsPath);
    if (!folder->isValid())
        return QString();
    catchUp();
    return copyPath;
}

void SettingsWorkingCopy::startAnew(const QString &settingsPath)
{
    path = settingsPath;
    const QString where = workingFolderBase();
    folder = std::make_unique<QTemporaryDir>(where + QStringLiteral("/kestrava-settings-XXXXXX"));
    copyPath = folder->filePath(QStringLiteral("Kestrava.conf"));
    fileStamp.reset();
    base.clear();
    cleanCopy = FileStamp::of(copyPath);
    refused.reset();
    device = false;
    if (!folder->isValid())
        refused = SettingsTrouble{SettingsTrouble::Kind::noCopy, path,
                                  QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(where), folder->errorString())};
}

// Brings the copy level with the settings file when another wrote it: what
// this program changed and did not save yet is kept, made over the new file.
void SettingsWorkingCopy::catchUp()
{
    const FileStamp now = FileStamp::of(path);
    if (fileStamp == now)
        return;
    const StoredBytes stored = readStoredBytes(path);
    fileStamp = now;
    if (stored.kind == StoredBytes::Kind::unusable || stored.kind == StoredBytes::Kind::unreadable) {
        refused = SettingsTrouble{stored.kind == StoredBytes::Kind::unusable ? SettingsTrouble::Kind::unusable
                                                                             : SettingsTrouble::Kind::unreadable,
                                  path, stored.reason};
        return;
    }
    QByteArray level = stored.bytes;
    if (dirty()) {
        const StoredBytes ours = readStoredBytes(copyPath);
        if (ours.kind == StoredBytes::Kind::file)
            level = mergedSettings(folder->path(), base, ours.bytes, stored.bytes).value_or(ours.bytes);
    }
    if (!writeCopy(level)) {
        fileStamp.reset();
        return;
    }
    refused.reset();
    device = stored.kind == StoredBytes::Kind::device;
    base = stored.bytes;
    cleanCopy.reset();
    if (level == base)
        cleanCopy = FileStamp::of(copyPath);
}

bool SettingsWorkingCopy::dirty() const
{
    return !cleanCopy || *cleanCopy != FileStamp::of(copyPath);
}

bool SettingsWorkingCopy::writeCopy(const QByteArray &bytes)
{
    CheckedFileWrite file(copyPath);
    if (!file.open() || !file.write(bytes) || !file.finish()) {
        refused = SettingsTrouble{SettingsTrouble::Kind::copyFailed, path, file.errorString()};
        return false;
    }
    // Qt parses the copy again only when its size or time changed, and file
    // times are coarse: each copy made here gets a time of its own, which
    // Qt's own writes (at the present time) never have.
    static qint64 made = 0;
    ++made;
    const timespec times[2] = {{made, 0}, {made, 0}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(copyPath).constData(), times, 0) == 0)
        return true;
    refused = SettingsTrouble{SettingsTrouble::Kind::copyFailed, path, qt_error_string(errno)};
    return false;
}

std::optional<SettingsTrouble> SettingsWorkingCopy::save()
{
    if (!folder || !folder->isValid() || refused || !dirty())
        return std::nullopt;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Without the lock (a folder that may not be written, a full disk) the
    // write below fails and says why.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(lockWaitMs);
    catchUp();
    if (refused)
        return std::nullopt;
    const StoredBytes ours = readStoredBytes(copyPath);
    if (ours.kind != StoredBytes::Kind::file)
        return SettingsTrouble{SettingsTrouble::Kind::copyFailed, path, ours.reason};
    CheckedFileWrite file(path);
    if (file.open() && file.write(ours.bytes) && file.finish()) {
        base = ours.bytes;
        fileStamp = FileStamp::of(path);
        cleanCopy = FileStamp::of(copyPath);
        return std::nullopt;
    }
    const SettingsTrouble::Before before = !fileStamp || !fileStamp->exists() ? SettingsTrouble::Before::nothing
        : device                                                              ? SettingsTrouble::Before::device
                                                                              : SettingsTrouble::Before::settings;
    return SettingsTrouble{file.targetMayBeCut() ? SettingsTrouble::Kind::cut : SettingsTrouble::Kind::notSaved, path,
                           device ? file.errorString() : writeFailure(path, file.errorString()), before};
}
