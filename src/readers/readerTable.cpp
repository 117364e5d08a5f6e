/*
 * Builds the reader table from the file-type rows: the first expansion declares each row's reader
 * function, the second lists those functions in row order, and a test may put its own table in
 * place of it.
 */
#include "readers/readerTable.h"

#define FILE_FORMAT(id, label, pattern, description, supported, defaults, category, reader) \
    ExtractResult reader(ExtractionContext &context, const ReaderFile &file);
#include "catalog/fileTypes/fileFormatRows.h"
#undef FILE_FORMAT

const FileInfoReaders builtInReaders = {{
#define FILE_FORMAT(id, label, pattern, description, supported, defaults, category, reader) reader,
#include "catalog/fileTypes/fileFormatRows.h"
#undef FILE_FORMAT
}};

namespace {

const FileInfoReaders *installedReaders = &builtInReaders;

} // namespace

const FileInfoReaders &fileInfoReaders()
{
    return *installedReaders;
}

void setFileInfoReaders(const FileInfoReaders *table)
{
    installedReaders = table ? table : &builtInReaders;
}
