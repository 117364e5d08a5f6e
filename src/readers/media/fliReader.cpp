// FLI and FLC animations: frame count, picture size and colour depth from
// the 14-byte header.

#include "readers/readerKit.h"

namespace {

constexpr int headerSize = 14;
constexpr quint16 fliMagic = 0xAF11;
constexpr quint16 flcMagic = 0xAF12;

} // namespace

ExtractResult fliadd(ExtractionContext &context, const ReaderFile &file)
{
    char header[headerSize];
    // A file shorter than the 14-byte header fails the read and is logged the same way as a wrong
    // 16-bit magic at offset 4.
    if (!file.in.readBytes(header, headerSize) || (le16At(header + 4) != fliMagic && le16At(header + 4) != flcMagic)) {
        context.say(dirNameArg(coreText("%1%2 is corrupted or not an FLI/FLC movie file."), file.directory, file.name));
        return ExtractResult::Corrupt;
    }
    // The frame count sits at offset 6, the width at 8, the height at 10 and the depth at 12,
    // giving for example "100 frames, 320x200x8".
    const QByteArray text = QByteArray::number(le16At(header + 6)) + " frames, " + QByteArray::number(le16At(header + 8))
        + 'x' + QByteArray::number(le16At(header + 10)) + 'x' + QByteArray::number(le16At(header + 12));
    setRecordExtraInfo(context, text, context.catalogue.fileRecords[file.record]);
    return ExtractResult::Done;
}
