// HAP archives: the file headers after the archive header. Member data is
// never read; the first thing that is not a file header ends the archive.

#include "readers/readerKit.h"

#include "catalog/catalogFile/catalogPrimitives.h"

namespace {

constexpr int archiveHeaderSize = 15;
constexpr int fileHeaderSize = 40;
constexpr quint32 archiveSignature = 0x46483391;
constexpr quint32 fileSignature = 0x574A688E;
constexpr int maxNameLength = 12;

// Seeks `distance` bytes on; false past the end of the file.
bool skip(InputStream &in, quint32 distance)
{
    const qint64 next = in.position() + distance;
    return next <= in.size() && in.seek(next);
}

Listing listMembers(ExtractionContext &context, const ReaderFile &file)
{
    char header[fileHeaderSize];
    if (!file.in.readBytes(header, archiveHeaderSize) || le32At(header) != archiveSignature)
        return Listing::corrupt;
    if (!skip(file.in, le32At(header + 4)))
        return Listing::done;
    while (file.in.readBytes(header, fileHeaderSize) && le32At(header) == fileSignature) {
        QByteArray name(header + 26, maxNameLength);
        name.truncate(name.indexOf('\0') < 0 ? maxNameLength : name.indexOf('\0'));
        if (!addMemberRecord(context, "hapadd", file.record, name, MemberNameForm::PlainBytes, le32At(header + 22),
                             dosDateToDate(le16At(header + 20)),
                             dosTimeToTime(le16At(header + 18))))
            return Listing::outOfMemory;
        if (!skip(file.in, le32At(header + 4)))
            break;
    }
    return Listing::done;
}

} // namespace

ExtractResult hapadd(ExtractionContext &context, const ReaderFile &file)
{
    return endListing(context, file, listMembers(context, file), coreText("%1%2 is corrupted or not an Hap&Pah archive."));
}
