// PostScript fonts (GSF, PFA, PFB): the full name from the "/FullName" line of
// the font's clear-text part.

#include "readers/readerKit.h"

#include "catalog/text/oneLine.h"

namespace {

constexpr int lineBufferSize = 4096;
constexpr int maxLines = 100;

// The name between the parentheses after "/FullName", leading spaces skipped; nothing without both.
std::optional<QByteArray> fullName(InputStream &in)
{
    for (int line = 0; line < maxLines; ++line) {
        const std::optional<QByteArray> text = readTextLine(in, lineBufferSize);
        if (!text)
            return std::nullopt;
        const int key = text->indexOf("/FullName");
        if (key < 0)
            continue;
        int open = text->indexOf('(', key);
        const int close = open < 0 ? -1 : text->indexOf(')', open);
        if (close < 0)
            return std::nullopt;
        ++open;
        while (open < close && text->at(open) == ' ')
            ++open;
        return text->mid(open, close - open);
    }
    return std::nullopt;
}

} // namespace

ExtractResult psfontadd(ExtractionContext &context, const ReaderFile &file)
{
    const std::optional<QByteArray> name = fullName(file.in);
    if (!name) {
        context.say(dirNameArg(coreText("%1%2 is corrupted or not a postscript font."), file.directory, file.name));
        return ExtractResult::Corrupt;
    }
    FileRecord &record = context.catalogue.fileRecords[file.record];
    context.catalogue.texts.setText(record, RecordText::extraInfo,
                                    oneLine(QString::fromUtf8(trimTrailingSpaces(*name))) + coreText(" postscript font"));
    record.flags |= FileRecord::hasExtraInfo;
    return ExtractResult::Done;
}
