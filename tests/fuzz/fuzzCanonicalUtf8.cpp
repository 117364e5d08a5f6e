// Feeds arbitrary bytes to the check that lets texts skip Qt's UTF-8 round
// trip: whatever it says Qt keeps must come back unchanged, and the canonical
// form must always be Qt's.

#include "catalog/store/textStore.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const std::string_view view(bytes.constData(), size_t(bytes.size()));
    const QByteArray roundTrip = QString::fromUtf8(bytes).toUtf8();
    if (keepsCanonicalUtf8(view) && roundTrip != bytes)
        abort();
    QByteArray scratch;
    const std::string_view canonical = canonicalUtf8(view, scratch);
    if (QByteArray::fromRawData(canonical.data(), int(canonical.size())) != roundTrip)
        abort();
    return 0;
}
