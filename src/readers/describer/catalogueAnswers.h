#pragma once

#include "readers/describer/libraryAnswers.h"
#include "readers/readerContract.h"

// What a library found, taken into the catalogue: members after the file's
// record as the walk appends them, the description once the job has ended.
class CatalogueAnswers : public LibraryAnswers
{
public:
    CatalogueAnswers(ExtractionContext &extraction, const ReaderFile &described)
        : context(extraction), file(described)
    {
    }

    bool member(const LibraryMember &member) override;
    void description(const QByteArray &text) override { describedAs = text; }
    // The reader's result once `job` ended as `end`; a corrupt archive is logged.
    ExtractResult finish(LibraryJob job, LibraryEnd end);

private:
    ExtractionContext &context;
    const ReaderFile &file;
    QByteArray describedAs;
    bool full = false;
};
