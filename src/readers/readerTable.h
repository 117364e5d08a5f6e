#pragma once

#include "catalog/fileTypes/fileTypeTable.h"
#include "readers/readerContract.h"

#include <array>
#include <initializer_list>

using FileInfoReaders = std::array<FileInfoReader, fileTypeCount>;

struct ReaderRow
{
    FileTypeId type;
    FileInfoReader reader;
};

// A table from rows, for tests; a type without a row has no reader.
constexpr FileInfoReaders readerTable(std::initializer_list<ReaderRow> rows)
{
    FileInfoReaders table{};
    for (const ReaderRow &row : rows)
        table[size_t(row.type)] = row.reader;
    return table;
}

// The readers of the formats this program reads, from the file-type rows.
extern const FileInfoReaders builtInReaders;

// The table the dispatcher uses: the built-in one unless a test put its own in place.
const FileInfoReaders &fileInfoReaders();
// null restores the built-in table.
void setFileInfoReaders(const FileInfoReaders *table);
