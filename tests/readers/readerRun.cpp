/*
 * Runs one file reader, or the whole extraction dispatcher, over bytes a test supplies, after
 * clearing the test's catalogue and recording the file under test in it. runReader and runReaderOn
 * wrap the bytes or an open device in an InputStream and call the reader directly, with "/d/" as
 * its directory. ArchiveListing sends the reader's log into its lines and passes its settings and
 * stop token through the context. members() then reads back every record appended after the
 * archive's own. extractAll instead writes the bytes into a temporary folder and hands
 * extractFileInfo a descriptor for that folder.
 */
#include "readerRun.h"

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/store/programCatalogue.h"
#include "readers/extractionDispatcher.h"
#include "readers/fileLocation.h"
#include "readers/readerTable.h"

#include <QBuffer>
#include <QStandardPaths>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

quint32 recordedFile(Catalogue &catalogue, const QString &name, quint64 size)
{
    // Every call clears the catalogue, so records from an earlier run are gone and the returned
    // number refers to the fresh catalogue; any failure ends the test program through qFatal
    // instead of returning.
    clearDatabase(catalogue);
    CatalogueAppender appender(catalogue, nullptr);
    // The appender must have an open volume before appendFile will take a record.
    if (!initDatabase(catalogue, nullptr, 100, 10, 4) || !appender.beginVolume(VolumeRecord{}))
        qFatal("the catalogue for a reader could not be opened");
    FileRecord record;
    record.size = size;
    record.flags = FileRecord::longName;
    const std::optional<quint32> number = appender.appendFile(record, name);
    if (!number)
        qFatal("the catalogue for a reader could not take its file");
    return *number;
}

} // namespace

ReaderRun runReader(ExtractionContext &context, FileInfoReader reader, const QByteArray &bytes, const QString &name,
                    int flags, const std::function<std::unique_ptr<QIODevice>()> &reopen)
{
    const quint32 record = recordedFile(context.catalogue, name, quint64(bytes.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    InputStream in(&buffer);
    // The reader runs to completion inside this call, and the buffer and stream are destroyed when
    // it returns.
    return {reader(context, ReaderFile{in, QStringLiteral("/d/"), name, flags, record, reopen}), record};
}

ReaderRun runReaderOn(ExtractionContext &context, FileInfoReader reader, QIODevice &device, const QString &name,
                      int flags)
{
    const quint32 record = recordedFile(context.catalogue, name, quint64(device.size()));
    // The buffer the dispatcher gives readers of files.
    InputStream in(&device, 8192);
    return {reader(context, ReaderFile{in, QStringLiteral("/d/"), name, flags, record, {}}), record};
}

ExtractResult ArchiveListing::listArchive(FileTypeId type, const QByteArray &bytes, const QString &name, int flags,
                                          const std::function<std::unique_ptr<QIODevice>()> &reopen)
{
    ExtractionContext context(catalogue);
    context.settings = settings;
    // Each logged line is appended to lines, which the tests compare whole.
    context.log = [this](const QString &line) { lines << line; };
    context.stopToken = &stop;
    // The reader is picked by the type's numeric value used as an index into the table.
    const ReaderRun run = runReader(context, builtInReaders[size_t(type)], bytes, name, flags, reopen);
    // Remembered so members() starts after the archive's record.
    archive = run.record;
    return run.result;
}

void ArchiveListing::extractAll(const QByteArray &bytes, const QString &name)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(name));
    // Flushing puts the bytes on disk before the dispatcher opens the file by name under the
    // folder's descriptor.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("the file for the dispatcher could not be written");
    const int descriptor = open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ExtractionContext context(catalogue);
    context.mode = ExtractionMode::All;
    context.settings = settings;
    context.log = [this](const QString &line) { lines << line; };
    context.stopToken = &stop;
    // clearDatabase runs inside recordedFile, after the context has been built on the same
    // catalogue.
    archive = recordedFile(catalogue, name, quint64(bytes.size()));
    extractFileInfo(context, FileLocation{descriptor, name.toUtf8(), QStringLiteral("/d/")}, archive);
    // The folder and its file are removed when folder leaves scope.
    close(descriptor);
}

void ArchiveListing::resetListing()
{
    // archive and the catalogue are left as they are; the next run replaces both.
    lines.clear();
    stop = StopToken();
    settings = {};
}

QStringList ArchiveListing::members() const
{
    QStringList found;
    // The archive's members are appended after its record, so the loop starts one past it; with no
    // members the list is empty.
    for (quint32 i = archive + 1; i < catalogue.fileRecordCount; ++i)
        found << catalogue.texts.name(catalogue.fileRecords[i]) + QLatin1Char(' ')
                + QString::number(catalogue.fileRecords[i].size);
    return found;
}

QString ArchiveListing::commentOf(quint32 record) const
{
    return catalogue.texts.text(catalogue.fileRecords[record], RecordText::comment);
}

QStringList utf8Texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

bool haveTools(std::initializer_list<const char *> tools)
{
    // Returns false at the first missing tool; an empty list gives true.
    for (const char *tool : tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

QByteArray shellOutput(const QString &folder, const QString &command)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    // Waits with no time limit, and ignores the exit status and standard error, so callers judge
    // success from the output, as the "echo made" commands do.
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

