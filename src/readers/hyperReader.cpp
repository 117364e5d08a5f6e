// HYPER archives: a header, the member's name and its data, member after
// member up to the end of the file. Member data is never read.

#include "readers/readerKit.h"

#include "catalog/catalogFile/catalogPrimitives.h"

namespace {

constexpr int headerSize = 22;

bool isMemberMarker(const char *header)
{
    return (header[1] == 'H' && header[2] == 'P') || (header[1] == 'S' && header[2] == 'T');
}

Listing listMembers(ExtractionContext &context, const ReaderFile &file)
{
    InputStream &in = file.in;
    const qint64 fileSize = in.size();
    // The archive ends cleanly only where a member's data ends; a header cut
    // short, or data that runs past the end, means the file lost its tail.
    while (in.position() < fileSize) {
        char header[headerSize];
        if (!in.readBytes(header, headerSize) || !isMemberMarker(header))
            return Listing::corrupt;
        const quint32 dataSize = le32At(header + 4);
        QByteArray name(quint8(header[21]), '\0');
        if (!in.readBytes(name.data(), name.size()))
            return Listing::corrupt;
        name.truncate(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
        name = name.mid(name.lastIndexOf('\\') + 1);
        if (!addMemberRecord(context, "hapadd", file.record, name, MemberNameForm::PlainBytes,
                             le32At(header + 8),
                             dosDateToDate(le16At(header + 14)),
                             dosTimeToTime(le16At(header + 12))))
            return Listing::outOfMemory;
        const qint64 next = in.position() + dataSize;
        if (next > fileSize || !in.seek(next))
            return Listing::corrupt;
    }
    return Listing::done;
}

} // namespace

ExtractResult hyperadd(ExtractionContext &context, const ReaderFile &file)
{
    return endListing(context, file, listMembers(context, file), coreText("%1%2 is corrupted or not a HYPER archive."));
}
