#pragma once

#include <QtGlobal>

#include <vector>

struct Catalogue;

// Every record's name, case-folded and encoded as UTF-8, packed one after
// another. A name query then streams through a few bytes per record instead
// of each record and its separately allocated text, which is what limits a
// query on many cores. Rebuilt when the records changed since it was built.
class NameIndex
{
public:
    // Brings the index up to date with the records of `store`, the catalogue
    // that holds it; false when the memory for it is not there (queries then
    // read the records' own names).
    bool update(const Catalogue &store);

    const char *name(quint32 record) const { return bytes.data() + starts[record]; }
    int length(quint32 record) const { return int(starts[record + 1] - starts[record]); }

private:
    std::vector<char> bytes;
    std::vector<quint32> starts; // one more than there are records
    quint64 builtGeneration = 0;
    bool built = false;
};
