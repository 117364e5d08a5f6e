// Microsoft cabinets: the file entries after the cabinet header. Member data
// is never read.

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/catalogFile/catalogPrimitives.h"
#include "catalog/coreText.h"
#include "readers/extractionFields.h"
#include "readers/extractionText.h"
#include "readers/memberRecords.h"
#include "readers/readerContract.h"

#include <QtEndian>

namespace {

constexpr int headerSize = 36;
constexpr int entrySize = 16;
constexpr int maxNameBytes = 4096;
constexpr quint16 continuedInNext = 0xFFFE;

Listing listEntries(ExtractionContext &context, const ReaderFile &file)
{
    char header[headerSize];
    if (!file.in.readBytes(header, headerSize))
        return Listing::corrupt;
    const quint32 signature = qFromLittleEndian<quint32>(header);
    if (signature == 0x28635349) // "ISc(": an InstallShield cabinet, nothing to list
        return Listing::done;
    const quint32 cabinetSize = qFromLittleEndian<quint32>(header + 8);
    const quint32 firstEntry = qFromLittleEndian<quint32>(header + 16);
    const quint16 entries = qFromLittleEndian<quint16>(header + 28);
    if (signature != 0x4643534D || firstEntry > file.in.size() || !file.in.seek(firstEntry))
        return Listing::corrupt;
    for (int i = 0; i < entries; ++i) {
        char entry[entrySize];
        if (!file.in.readBytes(entry, entrySize))
            return Listing::corrupt;
        const std::optional<QByteArray> name = readZString(file.in, maxNameBytes);
        // A name the data ends in, without its NUL, is cut short.
        if (!name || file.in.failed())
            return Listing::corrupt;
        if (!addMemberRecord(context, "cabadd", file.record, *name, MemberNameForm::PathBytes,
                             qFromLittleEndian<quint32>(entry), dosDateToDate(qFromLittleEndian<quint16>(entry + 10)),
                             dosTimeToTime(qFromLittleEndian<quint16>(entry + 12))))
            return Listing::outOfMemory;
        if (qFromLittleEndian<quint16>(entry + 8) == continuedInNext)
            break;
    }
    // The header gives the cabinet's length: a shorter file lost its end.
    return cabinetSize > file.in.size() ? Listing::corrupt : Listing::done;
}

} // namespace

ExtractResult cabadd(ExtractionContext &context, const ReaderFile &file)
{
    return endListing(context, file, listEntries(context, file), coreText("%1%2 is corrupted or not a CAB archive."));
}
