#pragma once

// Everything a reader of a file format may use.
//
// Adding the reader of a format:
// - src/readers/<format>Reader.cpp defines
//   ExtractResult <format>add(ExtractionContext &context, const ReaderFile &file),
//   reading file.in and putting what it finds into the file's record
//   (catalogue.fileRecords[file.record]) or into member records after it;
// - src/catalog/fileTypes/fileFormatRows.h gives each type it reads one row naming it;
// - tests/readers/tst_<format>.cpp runs it through its row over bytes the test
//   assembles (tests/readers/readerRun.h), one test executable per format;
// - tests/fuzz/corpus/<format>/ holds a few seed files, the folder named after
//   the function without "add".
// The build finds the reader, its test and its fuzz target by these names.
// The dispatcher asks before reading and opens the file; the reader reads,
// logs "corrupt" lines with dirNameArg(), and returns its ExtractResult.

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/coreText.h"
#include "catalog/fileTypes/fileTypeTable.h"
#include "catalog/store/catalogStore.h"
#include "catalog/store/fileRecord.h"
#include "readers/extractionFields.h"
#include "readers/extractionText.h"
#include "readers/memberRecords.h"
#include "readers/readerContract.h"
#include "readers/recordTexts.h"

#include <QtEndian>

// Fields of bytes already read, by their byte order; the caller has checked
// that they lie inside what was read.
inline quint16 le16At(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}
inline quint32 le32At(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}
inline quint64 le64At(const char *at)
{
    return qFromLittleEndian<quint64>(at);
}
inline quint16 be16At(const char *at)
{
    return qFromBigEndian<quint16>(at);
}
inline quint32 be32At(const char *at)
{
    return qFromBigEndian<quint32>(at);
}

// What an archive lister holds while it walks its archive's headers one step
// at a time, and how the walk ends.
class ArchiveLister
{
public:
    ArchiveLister(ExtractionContext &runContext, const ReaderFile &readFile)
        : context(runContext), file(readFile), in(readFile.in)
    {
    }

protected:
    enum class Step { more, end, corrupt, outOfMemory };

    // A self-extracting program (an .exe) holds its archive somewhere inside.
    bool inProgram() const
    {
        return file.name.mid(file.name.lastIndexOf(QLatin1Char('.')) + 1)
            .startsWith(QLatin1Char('e'), Qt::CaseInsensitive);
    }

    // The end of a walk that stopped at `step`: a corrupt archive logs
    // `corruptLine` (its %1 and %2 the directory and the file name).
    ExtractResult endOfListing(Step step, const QString &corruptLine) const
    {
        const Listing listing = step == Step::corrupt       ? Listing::corrupt
                                : step == Step::outOfMemory ? Listing::outOfMemory
                                                            : Listing::done;
        return endListing(context, file, listing, corruptLine);
    }

    ExtractionContext &context;
    const ReaderFile &file;
    InputStream &in;
};
