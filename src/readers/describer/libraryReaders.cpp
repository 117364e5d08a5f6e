// The readers of the formats described by libraries we do not control: 7z
// archives (libarchive) and the sounds and movies MediaInfoLib reads. With a
// describing worker the library runs there; without one (tests, fuzzing), here.
// Either way what it finds goes into the catalogue the same way, here.

#include "readers/readerKit.h"

#include "readers/describer/catalogueAnswers.h"
#include "readers/describer/libraryDescriber.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// The file's name, when it leads to the very file opened as `descriptor`.
QString namedPath(int descriptor, const ReaderFile &file)
{
    const QString named = file.directory + file.name;
    struct stat byName;
    struct stat byDescriptor;
    if (stat(QFile::encodeName(named).constData(), &byName) == 0 && fstat(descriptor, &byDescriptor) == 0
        && byName.st_dev == byDescriptor.st_dev && byName.st_ino == byDescriptor.st_ino)
        return named;
    return QString();
}

// The worker's failure, said once for the file, which keeps its plain record.
ExtractResult undescribed(ExtractionContext &context, const ReaderFile &file, LibraryDescriber::Outcome outcome)
{
    context.appender.dropMembersAfter(file.record);
    const QString path = file.directory + file.name;
    switch (outcome) {
    case LibraryDescriber::Outcome::timedOut:
        context.say(coreText("%1 could not be described: its reader did not finish within %2 seconds.")
                        .arg(path)
                        .arg(context.describer->secondsPerFile()));
        break;
    case LibraryDescriber::Outcome::outOfMemory:
        context.say(coreText("%1 could not be described: its reader ran out of memory.").arg(path));
        break;
    case LibraryDescriber::Outcome::crashed:
        context.say(coreText("%1 could not be described: its reader stopped unexpectedly.").arg(path));
        break;
    case LibraryDescriber::Outcome::notStarted:
        context.say(coreText("%1 could not be described: its reader could not be started (%2).")
                        .arg(path, context.describer->startError()));
        break;
    default:
        break;
    }
    return ExtractResult::Skipped;
}

ExtractResult describeWithLibrary(ExtractionContext &context, const ReaderFile &file, LibraryJob job)
{
    // A worker, and a library that opens files by name, take the file anew.
    std::unique_ptr<QIODevice> device;
    int descriptor = -1;
    if (context.describer || job != LibraryJob::sevenZipListing) {
        device = file.reopen ? file.reopen() : nullptr;
        const auto *opened = qobject_cast<const QFile *>(device.get());
        if (!opened || opened->handle() < 0)
            return ExtractResult::CannotOpen;
        descriptor = opened->handle();
    }
    const QString named = job == LibraryJob::sevenZipListing ? QString() : namedPath(descriptor, file);
    CatalogueAnswers answers(context, file);
    if (!context.describer)
        return answers.finish(job, runLibraryJob(job, LibraryFile{file.in, descriptor, named}, answers));
    const LibraryDescriber::Outcome outcome =
        context.describer->describe(DescriberRequest{job, named}, descriptor, answers, context);
    if (outcome == LibraryDescriber::Outcome::ended)
        return answers.finish(job, context.describer->end());
    if (outcome == LibraryDescriber::Outcome::refused)
        return answers.finish(job, LibraryEnd::done);
    return undescribed(context, file, outcome);
}

} // namespace

ExtractResult sevenzipadd(ExtractionContext &context, const ReaderFile &file)
{
    return describeWithLibrary(context, file, LibraryJob::sevenZipListing);
}

ExtractResult mediaInfoVideoAdd(ExtractionContext &context, const ReaderFile &file)
{
    return describeWithLibrary(context, file, LibraryJob::videoDescription);
}

ExtractResult mediaInfoSoundAdd(ExtractionContext &context, const ReaderFile &file)
{
    return describeWithLibrary(context, file, LibraryJob::soundDescription);
}
