#pragma once

#include <QtGlobal>

#include <string_view>
#include <vector>

class TextStore;
struct FileRecord;

// The plain file entries of the current layout that lie whole in a buffer,
// decoded on many threads: an entry whose name and texts are ASCII needs
// nothing but its own bytes, so a long run of them splits into independent
// parts. Any other entry ends the run, for the entry-by-entry reader to take.
class EntryBatch
{
public:
    // Finds the plain entries at the start of `bytes`, at most `most`; their
    // number.
    quint32 scan(std::string_view bytes, quint32 most, bool versionOne);
    // The bytes the entries found take.
    quint64 scannedBytes() const { return endOffset; }
    // Decodes them into records[0..count) with their names in `store`, as
    // readFileEntry() would, on the thread budget.
    void decode(FileRecord *records, TextStore &store) const;

private:
    void decodeRange(FileRecord *records, char *blocks, quint64 blocksPlace, quint32 first, quint32 end) const;

    const char *data = nullptr;
    bool versionOne = false;
    std::vector<quint32> starts;      // where each entry starts in the bytes
    std::vector<quint64> blockOffsets; // where each entry's texts go in the batch's run; one more than entries
    quint64 endOffset = 0;
};

