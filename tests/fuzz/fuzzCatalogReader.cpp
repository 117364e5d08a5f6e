// Feeds arbitrary bytes to the catalogue reader: loaded on its own, merged into
// itself, then saved and loaded again. Nothing may crash or read out of bounds.

#include "catalog/catalogFile.h"
#include "inputScope.h"

#include <QFile>
#include <QtGlobal>

#include <unistd.h>

namespace {

QString scratchPath(const char *suffix)
{
    return QStringLiteral("/dev/shm/kestrava-fuzz-%1%2").arg(getpid()).arg(QLatin1String(suffix));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const InputScope scope;
    Maxfiles_initial = Maxsubs_initial = Maxdisks_initial = 10;
    Maxfiles_increment = Maxsubs_increment = Maxdisks_increment = 10;

    const QString input = scratchPath(".in");
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        return 0;
    file.close();

    if (readCatalog(catalogue, nullptr, input)) {
        // Merged or not, what is in memory must save and load again.
        [[maybe_unused]] const bool merged = readCatalog(catalogue, nullptr, input);
        QString saved = scratchPath(".dir");
        Makebak = false;
        if (writeCatalog(catalogue, nullptr, saved)) {
            clearDatabase(catalogue);
            if (!readCatalog(catalogue, nullptr, saved))
                abort(); // what the writer wrote must always load
            QFile::remove(saved);
        }
    }
    QFile::remove(input);
    return 0;
}
