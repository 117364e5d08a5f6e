#pragma once

#include "catalog/options/optionValues.h"
#include "inputScope.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

#include <unistd.h>

// A file of this fuzzing process, in memory: catalogues are loaded and saved
// by their file names, as the program does.
inline QString scratchPath(const char *suffix)
{
    return QStringLiteral("/dev/shm/kestrava-fuzz-%1%2").arg(getpid()).arg(QLatin1String(suffix));
}

// One input for the catalogue loader inside its input scope: small arrays,
// saves without backups, and the bytes in a file for as long as it lasts.
class CatalogueInput
{
    const InputScope scope; // first: it sets the options' defaults

public:
    CatalogueInput(const uint8_t *data, size_t size)
    {
        Maxfiles_initial = Maxsubs_initial = Maxdisks_initial = 10;
        Maxfiles_increment = Maxsubs_increment = Maxdisks_increment = 10;
        Makebak = false;
        QFile file(path);
        const qint64 bytes = qint64(size);
        written = file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char *>(data), bytes) == bytes;
    }
    ~CatalogueInput() { QFile::remove(path); }
    CatalogueInput(const CatalogueInput &) = delete;
    CatalogueInput &operator=(const CatalogueInput &) = delete;

    const QString path = scratchPath(".in");
    bool written = false;
};
