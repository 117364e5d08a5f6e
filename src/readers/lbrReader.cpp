// LBR libraries: the directory of 32-byte entries at the start of the file.
// Member data is never read.

#include "readers/readerKit.h"

#include "catalog/catalogFile/catalogPrimitives.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int entrySize = 32;
constexpr int sectorSize = 128;
constexpr int entriesPerSector = sectorSize / entrySize;
constexpr int textStampSize = 16;
constexpr quint8 activeStatus = 0x00;
constexpr quint8 emptyStatus = 0xFF;

QByteArray blankTrimmed(const char *field, int length)
{
    QByteArray text(field, length);
    text.truncate(text.indexOf('\0') < 0 ? length : text.indexOf('\0'));
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

// "month/day/yyhh:mm:ss" in the 16 bytes of the stamp, which need not end in a NUL.
void takeTextStamp(const char *entry, QDate &date, qint32 &time)
{
    char stamp[textStampSize + 1];
    std::copy(entry + 16, entry + 16 + textStampSize, stamp);
    stamp[textStampSize] = '\0';
    int month = 0, day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(stamp, "%d/%d/%2d%d:%d:%2d", &month, &day, &year, &hours, &minutes, &seconds) != 6) {
        date = QDate();
        time = -1;
        return;
    }
    date = QDate(year + 1900, month, day);
    const QTime clock(hours, minutes, seconds);
    time = clock.isValid() ? clock.msecsSinceStartOfDay() : -1;
}

Listing listEntries(ExtractionContext &context, const ReaderFile &file)
{
    char entry[entrySize];
    if (!file.in.readBytes(entry, entrySize))
        return Listing::corrupt;
    const QByteArray directoryName(entry + 1, 11);
    const bool textDates = directoryName == "********DIR";
    const quint16 directorySectors = le16At(entry + 14);
    if (quint8(entry[0]) != activeStatus || le16At(entry + 12) != 0 || directorySectors == 0
        || (!textDates && directoryName != QByteArray(11, ' ')))
        return Listing::corrupt;
    const int entries = directorySectors * entriesPerSector;
    for (int i = 1; i < entries; ++i) {
        if (!file.in.readBytes(entry, entrySize))
            return Listing::corrupt;
        const quint8 status = quint8(entry[0]);
        if (status == emptyStatus)
            break;
        if (status != activeStatus)
            continue;
        // NAMETXT, without a dot: catalogues written so far hold names this way.
        const QByteArray name = blankTrimmed(entry + 1, 8) + blankTrimmed(entry + 9, 3);
        QDate date;
        qint32 time = -1;
        if (textDates) {
            takeTextStamp(entry, date, time);
        } else {
            date = QDate(1977, 12, 31).addDays(le16At(entry + 18));
            time = dosTimeToTime(le16At(entry + 22));
        }
        // The pad count belongs to the last sector: it never takes more than the member holds.
        const qint64 sectorBytes = qint64(le16At(entry + 14)) * sectorSize;
        const qint64 size = std::clamp<qint64>(sectorBytes - qint8(entry[26]), 0, sectorBytes);
        if (!addMemberRecord(context, "lbradd", file.record, name, MemberNameForm::PlainBytes, quint64(size), date,
                             time))
            return Listing::outOfMemory;
    }
    return Listing::done;
}

} // namespace

ExtractResult lbradd(ExtractionContext &context, const ReaderFile &file)
{
    return endListing(context, file, listEntries(context, file), coreText("%1%2 is not a valid Harbelmont .LBR file."));
}
