/*
 * Normalises typed start directories to rooted drive paths and maps absolute paths onto a drive,
 * matching whole components.
 */
#include "indexing/startDirectory.h"

#include <QDir>

QString cleanStartDirectory(const QString &text)
{
    // The leading "/" roots relative text, so "a/../b/" becomes "/b".
    QString path = QDir::cleanPath(QLatin1Char('/') + QDir::fromNativeSeparators(text));
    // cleanPath keeps a leading "..", which would leave the drive.
    while (path == QLatin1String("/..") || path.startsWith(QLatin1String("/../")))
        path.remove(0, 3);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

std::optional<QString> pathOnDrive(const QString &drive, const QString &path)
{
    const QString root = QDir::cleanPath(drive);
    const QString clean = QDir::cleanPath(path);
    if (root == QLatin1String("/"))
        return clean;
    if (clean == root)
        return QStringLiteral("/");
    // Requiring the "/" keeps drive "/mnt/d" from matching "/mnt/disk"; "/mnt/d/x" yields "/x".
    if (clean.startsWith(root + QLatin1Char('/')))
        return clean.mid(root.size());
    return std::nullopt;
}
