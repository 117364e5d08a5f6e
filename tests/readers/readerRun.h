#pragma once

#include "byteOrder.h"
#include "catalog/fileTypes/fileTypeTable.h"
#include "catalog/threads/stopToken.h"
#include "readers/readerContract.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Runs `reader` over bytes held in memory as the dispatcher runs it over a
// file: the file `name` has just been recorded as the first file of a fresh
// catalogue's first volume (its record number is returned), in directory "/d/".
// `reopen` gives the file of the same name on the next disk of a spanned set.
struct ReaderRun
{
    ExtractResult result;
    quint32 record;
};
ReaderRun runReader(ExtractionContext &context, FileInfoReader reader, const QByteArray &bytes, const QString &name,
                    int flags = 7, const std::function<std::unique_ptr<QIODevice>()> &reopen = {});
// The same over an open device: a test can count what the reader reads.
ReaderRun runReaderOn(ExtractionContext &context, FileInfoReader reader, QIODevice &device, const QString &name,
                      int flags = 7);

// An archive lister's run over bytes in memory, as the reader tests check it:
// the lines it logged and the members it listed after the archive's record.
struct ArchiveListing
{
    QStringList lines;
    StopToken stop;
    ExtractionSettings settings; // what the runs' readers follow
    quint32 archive = 0; // the archive's own record

    // Runs the reader of `type` over `bytes`, recorded as the file `name`.
    ExtractResult listArchive(FileTypeId type, const QByteArray &bytes, const QString &name, int flags = 7,
                              const std::function<std::unique_ptr<QIODevice>()> &reopen = {});
    // Writes `bytes` as the file `name` of a folder and hands it to the extraction
    // dispatcher with the program's own readers, as the walk does when it looks
    // inside every file; lines show the folder as "/d/".
    void extractAll(const QByteArray &bytes, const QString &name);
    // Forgets the last run's log, stop request and settings.
    void resetListing();
    // "name size" of each member after the archive.
    QStringList members() const;
    QString commentOf(quint32 record) const;
};

// Whether every tool is on the path; fixtures made with tools are skipped without them.
bool haveTools(std::initializer_list<const char *> tools);
// The standard output of a shell command line run in `folder`.
QByteArray shellOutput(const QString &folder, const QString &command);

// Texts from UTF-8 literals.
QStringList utf8Texts(std::initializer_list<const char *> items);
