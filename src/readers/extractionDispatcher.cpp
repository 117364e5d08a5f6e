/*
 * Picks and runs the reader for each file the walk records. extractFileInfo matches the record's
 * upper-cased extension against each file type's pattern in table order, skipping types without
 * flags in configured mode. It hands each match to runReader, which asks the user when settings
 * require, opens the file through the walk's directory descriptor and passes the reader a buffered
 * stream plus a callback that opens the file again. Self-extracting probes may run one after
 * another, while any other matching reader ends the search. A "to all" answer is kept in the
 * context, so it holds for every later file.
 */
#include "readers/extractionDispatcher.h"

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/catalogHost.h"
#include "catalog/coreText.h"
#include "catalog/store/catalogStore.h"
#include "readers/fileLocation.h"
#include "readers/readerTable.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Readers take headers and directories: a stdio-sized buffer spares reading
// far past them.
constexpr int readerBufferSize = 8192;

// The frame every reader shares: asked about, opened, then read.
ExtractResult runReader(ExtractionContext &context, FileInfoReader reader, const FileLocation &location,
                        const QString &name, int flags, quint32 record)
{
    // Asking comes before opening, so a file the user skips is never opened.
    if (askBeforeExtracting(context, name))
        return ExtractResult::Skipped;
    const std::unique_ptr<QFile> file = openForExtraction(context, location, name);
    if (!file)
        return ExtractResult::CannotOpen;
    // The stream reads through the QFile, which lives until the reader returns.
    InputStream in(file.get(), readerBufferSize);
    // The callback captures by reference, so it is only usable while runReader's frame lives; each
    // call opens a new descriptor whose position is independent of `file`.
    const auto reopen = [&context, &location, &name]() -> std::unique_ptr<QIODevice> {
        return openForExtraction(context, location, name);
    };
    return reader(context, ReaderFile{in, location.shownDirectory, name, flags, record, reopen});
}

} // namespace

bool askBeforeExtracting(ExtractionContext &context, const QString &fileName)
{
    // With asking turned off, no file is skipped.
    if (!context.settings.askEachFile)
        return false;
    // Once a "to all" answer was given, every later file gets it without a dialog.
    if (context.extractAllAnswered)
        return context.extractAllAnswer;
    enum { Yes, No, YesToAll, NoToAll };
    const int answer = catalogHost().ask(nullptr, CatalogHost::Icon::Question, QString(),
                                         coreText("Extract file/comment info from %1?").arg(fileName), QString(),
                                         {coreText("&Yes"), coreText("&No"), coreText("Yes to all"), coreText("No to all")}, Yes, No);
    if (answer == YesToAll || answer == NoToAll) {
        context.extractAllAnswered = true;
        // extractAllAnswer holds "skip", so it is true only for No to all.
        context.extractAllAnswer = answer == NoToAll;
    }
    return answer == No || answer == NoToAll;
}

std::unique_ptr<QFile> openForExtraction(ExtractionContext &context, const FileLocation &location,
                                         const QString &fileName)
{
    auto file = std::make_unique<QFile>();
    // O_CLOEXEC keeps the descriptor from being inherited by programs started later, such as the
    // describing worker.
    const int descriptor = openat(location.directory, location.name.constData(), O_RDONLY | O_CLOEXEC);
    // With AutoCloseHandle the QFile owns the descriptor and closes it when it is destroyed.
    if (descriptor >= 0 && file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return file;
    // The QFile took no ownership when its open failed, so the descriptor is closed here.
    if (descriptor >= 0)
        close(descriptor);
    context.say(coreText("Can't open %1 for info extraction.").arg(location.shownDirectory + fileName));
    return nullptr;
}

void extractFileInfo(ExtractionContext &context, const FileLocation &location, quint32 recordNumber)
{
    const FileRecord &record = context.catalogue.fileRecords[recordNumber];
    // Empty files and names without a dot get no reader, since there is no extension to match.
    if (context.mode == ExtractionMode::None || record.size == 0 || context.catalogue.texts.nameUtf8(record).find('.') == std::string_view::npos)
        return;
    QElapsedTimer timer;
    timer.start();
    const QString extension = context.catalogue.texts.extension(record).toUpper();
    const QString name = context.catalogue.texts.name(record);
    bool readerRan = false;
    const ExtractionFlags &userFlags = context.settings.typeFlags;
    // Rows are tried in table order; the first matching type that is not a probe ends the loop,
    // whatever its result.
    for (int row = 0; row < fileTypeCount; ++row) {
        const FileFormat &format = fileFormats[row];
        const bool probe = format.category == SelfExtractingCategory;
        int flags = userFlags[size_t(row)];
        if (context.mode == ExtractionMode::Configured && flags == 0)
            continue;
        // In All mode every matching type runs with every flag, ignoring the user's choices.
        if (context.mode == ExtractionMode::All)
            flags = allExtractionFlags;
        if (!fileTypePattern(row).match(extension).hasMatch())
            continue;
        const FileInfoReader reader = fileInfoReaders()[size_t(format.id)];
        if (!reader) {
            // A probe without a reader leaves the file to the next one.
            if (probe)
                continue;
            // A matching non-probe type with no reader ends the search, so later rows are not
            // tried.
            break;
        }
        readerRan = true;
        // Members a reader appends come after this index, so dropMembersAfter(lastBefore) removes
        // exactly what this probe listed.
        const quint32 lastBefore = context.catalogue.fileRecordCount - 1;
        const ExtractResult result = runReader(context, reader, location, name, flags, recordNumber);
        if (!probe || result == ExtractResult::Done)
            break;
        // A probe that found no archive of its kind takes back what it listed;
        // the members of one that found a damaged archive stay.
        if (result == ExtractResult::NotThisFormat)
            context.appender.dropMembersAfter(lastBefore);
        // An out-of-memory result or a user stop ends the probing; otherwise the next matching
        // probe row tries its kind.
        if (result == ExtractResult::OutOfMemory || context.stopped())
            break;
    }
    // Events are pumped only after a reader took over 100 ms, so quick files do not pay for it
    // while slow ones keep the window answering.
    if (readerRan && timer.elapsed() > 100 && context.processEvents)
        context.processEvents();
}
