/*
 * Times `zipinfo -1` once per folder holding ZIP archives below a root. It adds up the
 * milliseconds, the member lines printed, and the archives and folders counted. One failed run
 * spoils the whole total.
 */
#include "zipinfoTiming.h"

#include "loadedCatalogue.h"

#include <QDir>
#include <QDirIterator>

ZipinfoTiming timeZipinfo(const QString &root)
{
    // Any case of the extension, as the readers take it.
    const QString wildcard = QStringLiteral("*.[Zz][Ii][Pp]");
    // The root comes first, then every subfolder, hidden ones included, so archives at any depth
    // are listed.
    QStringList folders{QDir(root).absolutePath()};
    QDirIterator below(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (below.hasNext())
        folders << below.next();
    ZipinfoTiming timing;
    for (const QString &folder : std::as_const(folders)) {
        const int archives = QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files | QDir::Hidden).size();
        if (archives == 0)
            continue;
        timing.archives += archives;
        ++timing.folders;
        quint64 lines = 0;
        // zipinfo expands the wildcard itself and takes the folder part literally.
        const qint64 elapsed = timeCommand(QStringLiteral("zipinfo"), {QStringLiteral("-1"), folder + QLatin1Char('/') + wildcard},
                                           {}, nullptr, &lines);
        // A failed run discards what was gathered: the result is -1 milliseconds with zero counts.
        if (elapsed < 0)
            return ZipinfoTiming{-1, 0, 0, 0};
        timing.milliseconds += elapsed;
        timing.memberLines += lines;
    }
    return timing;
}
