/*
 * Reads the FILE_ID.DIZ member found during the directory walk and stores its text as a catalogue
 * comment. dizFromZipMember first makes sure the disk that holds the member is open, asking the
 * user to insert it when it differs. readDizText then seeks to the member's local header, skips
 * its name and extra field, and decodes the data with the method the header names. The text is cut
 * to dizCapacity - 1 bytes and attached to the record in member.target, and each failure is
 * reported with its own message.
 */
#include "readers/zip/zipRun.h"

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/coreText.h"
#include "catalog/store/catalogStore.h"
#include "readers/extractionText.h"
#include "readers/recordTexts.h"
#include "readers/zip/zipDecoders.h"

#include <algorithm>

namespace {

constexpr int localHeaderSize = 30;
constexpr int dizCapacity = 4096;

enum class DizFailure { none, unreadable, undecodable };

DizFailure readDizText(ZipRun &run, const DizMember &member, QByteArray &text)
{
    char header[localHeaderSize];
    // A short read, or a header that does not begin with the expected signature, counts as
    // unreadable.
    if (!run.seekTo(member.localHeader) || !run.in.readBytes(header, localHeaderSize) || le32At(header) != 0x04034b50)
        return DizFailure::unreadable;
    // Skips the name and extra field, whose lengths sit at offsets 26 and 28, leaving the stream
    // at the member's data.
    if (!run.skipForward(qint64(le16At(header + 26)) + le16At(header + 28)))
        return DizFailure::unreadable;
    const int flags = le16At(header + 6);
    const int method = le16At(header + 8);
    // Cuts the text to 4095 bytes, so a 10000-byte member yields 4095.
    const int length = int(std::min<quint64>(member.uncompressedSize, dizCapacity - 1));
    // Caps the size at 2^62 so that the conversion to qint64 stays positive.
    const qint64 compressedSize = qint64(std::min<quint64>(member.compressedSize, quint64(1) << 62));
    // Encrypted data would decode to noise.
    if (flags & 1)
        return DizFailure::undecodable;
    // The buffer is given its full capacity for the decoders; the final resize keeps only the
    // first `length` bytes.
    text.resize(dizCapacity);
    DecoderResult decoded;
    switch (method) {
    case 0:
        if (!run.in.readBytes(text.data(), length))
            return DizFailure::unreadable;
        decoded.produced = length;
        break;
    case 1:
        decoded = unshrink(run.in, compressedSize, text.data(), dizCapacity);
        break;
    // Methods 2 to 5 are known but not decoded, so they report as undecodable. Methods not listed
    // report as unreadable.
    case 2: case 3: case 4: case 5:
        return DizFailure::undecodable;
    case 6:
        // Only explode takes the expected length, because it stops on that length and has no end
        // code.
        decoded = explode(run.in, compressedSize, flags, length, text.data(), dizCapacity);
        break;
    case 8:
        decoded = inflate(run.in, compressedSize, text.data(), dizCapacity);
        break;
    default:
        return DizFailure::unreadable;
    }
    if (decoded.status != decodedFine)
        return DizFailure::undecodable;
    // A decoder may produce more than `length` bytes; only the first `length` are kept.
    text.resize(std::min(decoded.produced, length));
    return DizFailure::none;
}

} // namespace

void dizFromZipMember(ZipRun &run, const DizMember &member)
{
    // The run's disk counter must match the member's disk before seeking.
    if (run.currentDisk != member.disk) {
        run.closeFile();
        const QString text = coreText("FILE_ID.DIZ for ") + run.file.directory + run.file.name
            + coreText(" is on another disk; insert disk ") + QString::number(member.disk + 1) + coreText(" of set");
        // Declining stops the whole extraction, not only this member.
        if (!run.confirm(text)) {
            run.context.stop();
            return;
        }
        run.currentDisk = quint16(member.disk);
        if (!run.reopenFile()) {
            run.context.stop();
            return;
        }
    }
    QByteArray text;
    switch (readDizText(run, member, text)) {
    case DizFailure::unreadable:
        run.context.say(dirNameArg(coreText("Error reading FILE_ID.DIZ in %1%2."), run.file.directory, run.file.name));
        return;
    case DizFailure::undecodable:
        run.context.say(dirNameArg(coreText("Can't decompress FILE_ID.DIZ in %1%2."), run.file.directory, run.file.name));
        return;
    case DizFailure::none:
        // The comment goes to the member's record or to the archive's record, as chosen during the
        // walk.
        setRecordComment(run.context, text, run.context.catalogue.fileRecords[member.target]);
        return;
    }
}
