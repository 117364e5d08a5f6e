#include "catalog/catalogFile/catalogFile.h"

#include "catalog/catalogFile/catalogPrimitives.h"
#include "catalog/catalogFile/programVersion.h"
#include "catalog/catalogHost.h"
#include "catalog/coreText.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogStore.h"
#include "catalog/text/oneLine.h"
#include "platform/checkedFileWrite.h"
#include "platform/fileReplacement.h"
#include "platform/regularFile.h"
#include "platform/staleTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

void showError(QObject *parent, const QString &text)
{
    catalogHost().showMessage(parent, CatalogHost::Icon::Critical, coreText("Error"), text);
}

// A catalogue that had to be written in place, with no file beside it, is
// cut short by a failed write: the user is told so.
void showWriteError(QObject *parent, const QString &text, const CheckedFileWrite &file, const QString &nativePath)
{
    if (!file.targetMayBeCut()) {
        showError(parent, text);
        return;
    }
    showError(parent, text + QStringLiteral("\n\n")
                          + coreText("%1 was written in place and may now be cut short.").arg(nativePath));
}

// A line break inside a text would end its line early and shift every field
// after it, so texts are written on one line.
QByteArray textLine(const QString &text)
{
    return oneLine(text).toUtf8();
}

// The same for text kept as UTF-8: control characters are single bytes there.
bool writeTextLine(OutputStream &out, std::string_view text)
{
    const auto isControl = [](char c) { return uchar(c) < 0x20 || c == 0x7F; };
    if (std::none_of(text.begin(), text.end(), isControl))
        return out.write(text.data(), qint64(text.size())) && out.write("\n", 1);
    std::string line(text);
    std::replace_if(line.begin(), line.end(), isControl, ' ');
    return out.write(line.data(), qint64(line.size())) && out.write("\n", 1);
}

// A time without a valid value counts each of its four parts as -1.
constexpr qint32 invalidStoredTime = ((-1 * 60 - 1) * 60 - 1) * 1000 - 1;

bool writeVolume(OutputStream &out, const VolumeRecord &volume)
{
    return writeCatalogLine(out, textLine(volume.name)) && writeInt64(out, volume.diskSize)
        && writeInt64(out, volume.bytesFree) && writeInt32(out, volume.files) && writeInt32(out, volume.subdirs)
        && writeInt32(out, quint32(volume.dateIndexed.toJulianDay()));
}

bool writeRecord(OutputStream &out, const FileRecord &record, const TextStore &texts)
{
    // The name line is always written, so the flag that announces it is too.
    const quint16 flags = record.flags | FileRecord::longName;
    if (!writeWord(out, flags) || !writeInt64(out, record.size))
        return false;
    if (record.isPlaceholder()) {
        if (!writeInt32(out, 0) || !writeInt32(out, 0))
            return false;
    } else {
        const quint32 day = record.date.isNull() ? 0 : quint32(record.date.toJulianDay());
        const qint32 time = record.time >= 0 ? record.time : invalidStoredTime;
        if (!writeInt32(out, day) || !writeInt32(out, quint32(time)))
            return false;
    }
    if (!writeInt32(out, record.volume) || !writeInt32(out, record.subdir))
        return false;
    if ((flags & FileRecord::hasComment) && !writeTextLine(out, texts.textUtf8(record, RecordText::comment)))
        return false;
    if ((flags & FileRecord::hasCategory) && !writeTextLine(out, texts.textUtf8(record, RecordText::category)))
        return false;
    if ((flags & FileRecord::hasExtraInfo) && !writeTextLine(out, texts.textUtf8(record, RecordText::extraInfo)))
        return false;
    return writeTextLine(out, texts.nameUtf8(record));
}

bool writeContents(const Catalogue &catalogue, OutputStream &out)
{
    if (!writeCatalogLine(out, "KSTR-Qt") || !writeCatalogLine(out, programVersion) || !writeInt32(out, catalogue.volumeCount)
        || !writeInt32(out, catalogue.subdirCount) || !writeInt32(out, catalogue.fileRecordCount))
        return false;
    for (quint32 i = 0; i < catalogue.volumeCount; ++i) {
        if (!writeVolume(out, catalogue.volumeRecords[i]))
            return false;
    }
    for (quint32 i = 0; i < catalogue.subdirCount; ++i) {
        if (!writeInt32(out, catalogue.subdirVolumes[i]) || !writeTextLine(out, catalogue.subdirPaths.utf8(i)))
            return false;
    }
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        if (!writeRecord(out, catalogue.fileRecords[i], catalogue.texts))
            return false;
    }
    return out.flush();
}

void clearEditBits(Catalogue &catalogue)
{
    const quint16 editBits = FileRecord::categoryEdited | FileRecord::commentEdited | FileRecord::extraInfoEdited
        | FileRecord::volumeRenamed;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
        catalogue.fileRecords[i].editFlags &= quint16(~editBits);
}

// The old catalogue's permissions for the new one, except that its owner may
// write it. The user flags say what this process may do, not what the file allows.
QFileDevice::Permissions savedPermissions(const QString &old)
{
    const QFileDevice::Permissions userFlags = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    return (QFile::permissions(old) & ~userFlags) | QFileDevice::WriteOwner;
}

// The backup lies beside the file it keeps, which a link may have given another name.
QString backupName(const QString &path)
{
    const bool dirExtension = path.endsWith(QStringLiteral(".dir"), Qt::CaseInsensitive);
    return (dirExtension ? path.chopped(4) : path) + QStringLiteral(".bak");
}

// Frees the name of a file the save makes. False where it stays taken, by
// another user's file in a shared folder: a symbolic link there would lead
// the save to write some other file.
bool clearName(const QString &path)
{
    QFile::remove(path);
    const QFileInfo left(path);
    return !left.exists() && !left.isSymLink();
}

// The name the old catalogue takes beside the backup until the new one is in place.
QString pendingBackupName(const QString &backup)
{
    return backup + QStringLiteral(".new");
}

// Whether the catalogue and its old backup can be renamed over as a save
// with a backup does, told before anything is made: in a shared folder (the
// system's temporary folder) another user's file cannot, and a second name
// made for it first could not be taken away again, so that every later save
// would fail. False after telling the user why not.
bool mayReplaceWithBackup(QObject *parent, const QString &target, const QString &backup)
{
    if (replacementDenial(target) != 0) {
        showError(parent, coreText("Unable to rename %1 as %2, new file not saved")
                              .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(backup)));
        return false;
    }
    const QFileInfo oldBackup(backup);
    const int backupDenial = oldBackup.exists() || oldBackup.isSymLink() ? replacementDenial(backup) : 0;
    if (backupDenial != 0) {
        showError(parent, coreText("Unable to erase old .BAK file, new file not saved (%1: %2)")
                              .arg(QDir::toNativeSeparators(backup), QString::fromLocal8Bit(std::strerror(backupDenial))));
        return false;
    }
    return true;
}

// Puts the completely written newCatalogue in place of target, and the old
// target in place of the backup only after that; false after telling the user
// why not, with the catalogue and the old backup as they were.
bool replaceKeepingBackup(QObject *parent, const QString &target, const QString &newCatalogue, const QString &backup)
{
    const QString pendingBackup = pendingBackupName(backup);
    QString problem;
    QFile::remove(pendingBackup);
    if (!linkOrCopyFile(target, pendingBackup))
        problem = coreText("Unable to rename %1 as %2, new file not saved")
                      .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(backup));
    else if (!replaceFile(newCatalogue, target))
        problem = coreText("Error closing file");
    if (!problem.isEmpty()) {
        QFile::remove(newCatalogue);
        QFile::remove(pendingBackup);
        showError(parent, problem);
        return false;
    }
    if (!replaceFile(pendingBackup, backup)) {
        QFile::remove(pendingBackup);
        catalogHost().showMessage(parent, CatalogHost::Icon::Warning, coreText("Warning"),
                                  coreText("%1 was saved, but the previous file could not be kept as %2.")
                                      .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(backup)));
    }
    return true;
}

} // namespace

bool writeCatalog(Catalogue &catalogue, QObject *parent, QString &path)
{
    CatalogHost &host = catalogHost();
    if (!path.endsWith(QStringLiteral(".dir"), Qt::CaseInsensitive)) {
        host.showFadingNote(parent, coreText("Default extension set"), coreText(".dir was appended to the database name."));
        path += QStringLiteral(".dir");
    }
    const QString nativePath = QDir::toNativeSeparators(path);
    // A pipe or a device is no catalogue, as the loader says too: it would be
    // moved to the backup, or taken away, and a file put in its place.
    const QString notRegular = notRegularFileReason(path);
    if (!notRegular.isEmpty()) {
        showError(parent, coreText("Unable to open file %1 for output: %2").arg(nativePath, notRegular));
        return false;
    }
    const QFileInfo given(path);
    const bool exists = given.exists();
    if (exists && !Makebak) {
        const QStringList buttons{coreText("&Yes"), coreText("&No")};
        const int answer = host.ask(
            parent, CatalogHost::Icon::Question, coreText("Verify overwrite"),
            coreText("%1 already exists and configuration is set to not make backup files.  OK to overwrite?")
                .arg(nativePath),
            QString(), buttons, 1, 1);
        if (answer != 0) {
            host.showMessage(parent, CatalogHost::Icon::Critical, coreText("Action canceled"), coreText("Database not saved"));
            return false;
        }
    }

    // A catalogue reached through a symbolic link is saved and backed up where
    // the link leads, resolved once so that every step works on the same file;
    // the link stays a link.
    const QString target = exists && given.isSymLink() ? given.canonicalFilePath() : path;
    const bool backedUp = exists && Makebak;
    // The old backup goes by a rename over it: a folder of that name stops
    // it, a pipe or a device would be taken away.
    const QString backup = backupName(target);
    const QString backupNotRegular = backedUp ? notRegularFileReason(backup) : QString();
    if (!backupNotRegular.isEmpty()) {
        showError(parent, coreText("Unable to erase old .BAK file, new file not saved (%1: %2)")
                              .arg(QDir::toNativeSeparators(backup), backupNotRegular));
        return false;
    }
    if (backedUp && !mayReplaceWithBackup(parent, target, backup))
        return false;
    // Everything goes to a file beside the catalogue first, of a name its
    // later saves know; the old file is only touched once the new one is
    // complete. With a backup the new catalogue is a new file, as if the old
    // one had been renamed to the backup first, so an old file the user may
    // not write (one copied from a CD) is no obstacle and stays unchanged in
    // the backup. Without a backup the user agreed to overwrite the
    // catalogue, but not one the user may not write; where no other file may
    // take its place (a folder closed to the user, another user's catalogue in
    // a shared folder) it is written in place, and a failed write then leaves
    // it partly written.
    const bool overwritten = exists && !backedUp
        && (!QFileInfo(target).isWritable() || replacementDenial(target) != 0);
    const QString newCatalogue = target + QStringLiteral(".new");
    if (!overwritten && !clearName(newCatalogue)) {
        showError(parent, coreText("Unable to open file %1 for output: %2")
                              .arg(QDir::toNativeSeparators(newCatalogue), QString::fromLocal8Bit(std::strerror(EPERM))));
        return false;
    }
    // Saves of this catalogue that were killed may have left their files,
    // as large as the catalogue, on a disk that needs the room now.
    removeStaleTemporaryFiles(newCatalogue);
    removeStaleTemporaryFiles(pendingBackupName(backup));
    CheckedFileWrite file(overwritten ? target : newCatalogue);
    file.setDirectWriteFallback(overwritten);
    if (!file.open()) {
        showError(parent, coreText("Unable to open file %1 for output").arg(nativePath));
        return false;
    }
    // Set before any byte is written, so that a private catalogue never shows.
    if (exists)
        file.setPermissions(savedPermissions(target));
    OutputStream out(&file.device());
    if (!writeContents(catalogue, out)) {
        file.abandon();
        showWriteError(parent, coreText("Error writing file"), file, nativePath);
        return false;
    }
    if (!file.finish()) {
        showWriteError(parent, coreText("Error closing file"), file, nativePath);
        return false;
    }
    if (backedUp && !replaceKeepingBackup(parent, target, newCatalogue, backup))
        return false;
    if (!backedUp && !overwritten && !replaceFile(newCatalogue, target)) {
        QFile::remove(newCatalogue);
        showError(parent, coreText("Error closing file"));
        return false;
    }

    clearEditBits(catalogue);
    host.showFadingNote(parent, coreText("Info"), coreText("Save of %1 completed").arg(nativePath));
    setModified(catalogue, false);
    return true;
}
