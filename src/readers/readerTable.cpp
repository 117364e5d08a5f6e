#include "readers/readerTable.h"

const FileInfoReaders builtInReaders = readerTable({});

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
