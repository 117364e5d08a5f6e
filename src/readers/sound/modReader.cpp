// MOD music modules: the title and the first sample's name become the comment.

#include "readers/readerKit.h"
#include "readers/sound/soundTexts.h"

namespace {

constexpr int titleSize = 20;
constexpr int sampleNameSize = 22;

QByteArray upToNul(const char *field, int length)
{
    const QByteArray bytes(field, length);
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

} // namespace

ExtractResult modadd(ExtractionContext &context, const ReaderFile &file)
{
    char head[titleSize + sampleNameSize];
    if (!file.in.readBytes(head, sizeof head)) {
        sayCorrupt(context, file, coreText("%1%2 is corrupted or not a MOD sound file."));
        return ExtractResult::Corrupt;
    }
    // A program under a module's name.
    if (head[0] == 'M' && head[1] == 'Z')
        return ExtractResult::Skipped;
    const QByteArray comment = upToNul(head, titleSize) + ' ' + upToNul(head + titleSize, sampleNameSize);
    setRecordComment(context, comment, context.catalogue.fileRecords[file.record]);
    return ExtractResult::Done;
}
