#pragma once

// Finds a format's reader by the name of its function in the file-type rows,
// <name>add: a fuzz target's seed folder carries that name.

#include "catalog/fileTypes/fileTypeTable.h"

#include <string_view>

constexpr std::string_view readerFunctionNames[] = {
#define FILE_FORMAT(id, label, pattern, description, supported, defaults, category, reader) #reader,
#include "catalog/fileTypes/fileFormatRows.h"
#undef FILE_FORMAT
};

constexpr char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The first row whose reader is <name>add, ignoring case; fileTypeCount if none is.
constexpr int firstRowReadBy(std::string_view name)
{
    constexpr std::string_view suffix = "add";
    for (int row = 0; row < fileTypeCount; ++row) {
        const std::string_view reader = readerFunctionNames[row];
        if (reader.size() != name.size() + suffix.size() || reader.substr(name.size()) != suffix)
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size(); ++i)
            same = same && lowerAscii(reader[i]) == lowerAscii(name[i]);
        if (same)
            return row;
    }
    return fileTypeCount;
}
