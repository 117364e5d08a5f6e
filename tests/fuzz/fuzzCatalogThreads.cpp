// Loads arbitrary bytes on one thread and again on several, with the runs of
// entries cut into parts of a byte, so that even a small file has its entry
// starts guessed and its parts stitched as a large one has. Both loads must
// end alike, tell the same messages and save the same bytes.

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/options/optionValues.h"
#include "catalogueInput.h"
#include "quietHost.h"

#include <QFile>
#include <QtGlobal>

namespace {

// Keeps what the loads tell, answering as the quiet host does.
class TellingHost final : public QuietHost
{
public:
    void showMessage(QObject *, Icon, const QString &title, const QString &text) override
    {
        told += (title + QLatin1Char(':') + text + QLatin1Char('\n')).toUtf8();
    }

    QByteArray told;
};

// What the input makes on `threads` threads: the load and its merge into
// itself, what they told, and the bytes of the catalogue then saved.
QByteArray loadedOn(const QString &input, int threads, const LoadPartSizes &parts)
{
    static TellingHost host;
    setCatalogHost(&host);
    host.told.clear();
    Max_threads = threads;
    clearDatabase(catalogue);
    if (!readCatalog(catalogue, nullptr, input, {}, parts))
        return "refused\n" + host.told;
    const bool merged = readCatalog(catalogue, nullptr, input, {}, parts);
    QByteArray outcome = (merged ? "merged\n" : "not merged\n") + host.told;
    QString saved = scratchPath(".dir");
    if (!writeCatalog(catalogue, nullptr, saved))
        return outcome + "not saved\n";
    QFile file(saved);
    if (file.open(QIODevice::ReadOnly))
        outcome += file.readAll();
    QFile::remove(saved);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CatalogueInput input(data, size);
    if (!input.written)
        return 0;
    setIdealThreadCountOverride(8);
    const QByteArray alone = loadedOn(input.path, 1, LoadPartSizes());
    // The thread count moves the parts' bounds from one input to the next.
    const QByteArray shared = loadedOn(input.path, 2 + int(size % 7), LoadPartSizes{1, 1});
    setIdealThreadCountOverride(std::nullopt);
    if (shared != alone)
        abort();
    return 0;
}
