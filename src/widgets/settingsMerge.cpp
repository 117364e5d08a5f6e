/*
 * Performs a three-way merge of INI settings held as bytes, parsing each input through QSettings
 * on a temporary file. Each input is written to a uniquely named file in the given folder, which
 * is removed when its ParsedSettings goes. The merge applies to the `theirs` file every key whose
 * value in `ours` is new or differs from `base`. It then drops keys that `base` had and `ours` no
 * longer has, syncs, and reads the file back.
 */
#include "widgets/settingsMerge.h"

#include "platform/checkedFileWrite.h"

#include <QFile>
#include <QSet>
#include <QSettings>

namespace {

// Qt keeps what it parsed by file name and looks again only when the size or
// the time changes: every file here gets a name of its own.
QString freshName(const QString &folder)
{
    // The counter only grows, so files made in one run get distinct names: merge-1.conf,
    // merge-2.conf and so on.
    static int made = 0;
    return QStringLiteral("%1/merge-%2.conf").arg(folder).arg(++made);
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    CheckedFileWrite file(path);
    // A failed open skips the write and the finish, and any failing step makes the result false.
    return file.open() && file.write(bytes) && file.finish();
}

QByteArray readWhole(const QString &path, bool &ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = ok ? file.readAll() : QByteArray();
    // A read that failed part way counts as a failure even though the file opened.
    ok = ok && file.error() == QFileDevice::NoError;
    return bytes;
}

// Settings parsed from bytes through a file of their own, removed when this goes.
class ParsedSettings
{
public:
    // Members are initialised in declaration order, so the bytes are written to `path` before
    // QSettings is made on it.
    ParsedSettings(const QString &folder, const QByteArray &bytes)
        : path(freshName(folder))
        , written(writeWhole(path, bytes))
        , settings(path, QSettings::IniFormat)
    {
        settings.setIniCodec("UTF-8");
    }
    ~ParsedSettings() { QFile::remove(path); }
    ParsedSettings(const ParsedSettings &) = delete;
    ParsedSettings &operator=(const ParsedSettings &) = delete;

    const QString path;
    const bool written;
    QSettings settings;
};

} // namespace

std::optional<QByteArray> mergedSettings(const QString &folder, const QByteArray &base, const QByteArray &ours,
                                         const QByteArray &theirs)
{
    ParsedSettings before(folder, base);
    ParsedSettings changed(folder, ours);
    ParsedSettings merged(folder, theirs);
    if (!before.written || !changed.written || !merged.written)
        return std::nullopt;
    const QStringList beforeKeys = before.settings.allKeys();
    const QStringList changedKeys = changed.settings.allKeys();
    for (const QString &key : changedKeys) {
        const QVariant value = changed.settings.value(key);
        // Only keys that `ours` changed override theirs. For example, with base a=1, ours a=1 and
        // theirs a=2, the merge keeps 2; with ours a=3, it takes 3.
        if (!before.settings.contains(key) || before.settings.value(key) != value)
            merged.settings.setValue(key, value);
    }
    const QSet<QString> kept(changedKeys.cbegin(), changedKeys.cend());
    // Keys added only in `theirs` survive, because only keys known to `base` can be removed.
    for (const QString &key : beforeKeys) {
        if (!kept.contains(key))
            merged.settings.remove(key);
    }
    merged.settings.sync();
    bool read = false;
    const QByteArray bytes = readWhole(merged.path, read);
    // The status is read after sync, so a failed write of the merged file yields no value.
    if (merged.settings.status() != QSettings::NoError || !read)
        return std::nullopt;
    return bytes;
}
