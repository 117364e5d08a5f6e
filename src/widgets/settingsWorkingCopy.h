#pragma once

#include "platform/fileStamp.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// What keeps the settings from being read or saved, to be told.
struct SettingsTrouble
{
    enum class Kind {
        unusable,   // the settings file is a FIFO, a folder or a socket
        unreadable, // it could not be read
        noCopy,     // no working copy could be made to hold them
        copyFailed, // the working copy could not be written
        notSaved,   // writing the settings file failed and left it as it was
        cut,        // writing a device or pipe in place failed part way
    };
    // What the settings file held before a failed write.
    enum class Before { nothing, settings, device };

    Kind kind;
    QString path;
    QString reason;
    Before before = Before::nothing;
};

// The settings file is never written by Qt, which would replace a device or
// a pipe with a file of its own and may cut it short on a full disk. Qt works
// on a private copy of it, one for the program's life; its changes go to the
// settings file only through a checked write, which keeps a link and writes a
// device in place, and leaves the file whole when any byte fails.
// Used on the GUI thread only.
class SettingsWorkingCopy
{
public:
    // The copy to open Qt's settings on, level with the settings file at
    // `path` (which another copy of the program may have written); empty when
    // no copy can be made.
    QString open(const QString &path);
    // After Qt wrote its changes to the copy: they go to the settings file,
    // merged with what another copy of the program wrote there since.
    std::optional<SettingsTrouble> save();
    // Why the settings file is not read nor written, while it is not.
    const std::optional<SettingsTrouble> &refusal() const { return refused; }

private:
    void startAnew(const QString &path);
    void catchUp();
    bool dirty() const;
    bool writeCopy(const QByteArray &bytes);

    QString path;
    std::unique_ptr<QTemporaryDir> folder;
    QString copyPath;
    // The settings file as last read or written, and what it held.
    std::optional<FileStamp> fileStamp;
    QByteArray base;
    // The copy while it holds `base` and no changes of its own.
    std::optional<FileStamp> cleanCopy;
    std::optional<SettingsTrouble> refused;
    bool device = false;
};
