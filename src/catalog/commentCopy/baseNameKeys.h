#pragma once

#include <QStringView>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

class CollationPrefix;
struct Catalogue;

// Bytes that are equal exactly when the sort collator finds two base names
// equal (an empty name equals no other): the collation key, or without ICU
// the code units, case-folded when the collator ignores case.
void appendBaseNameKey(const CollationPrefix &collation, bool caseSensitive, std::string_view base,
                       std::vector<quint8> &key);

// Qt's letter-case-insensitive comparison folds each UTF-16 unit, a low
// surrogate as its pair: equal folds are equal texts to it.
std::u32string caseFoldKey(QStringView text);

// The base-name keys of many records, made on worker threads: collation
// dominates the time of matching names.
class BaseNameKeys
{
public:
    // Throws std::bad_alloc when the memory is not there.
    BaseNameKeys(const Catalogue &catalogue, const CollationPrefix &collation, bool caseSensitive,
                 const std::vector<quint32> &records);

    std::string_view key(size_t i) const
    {
        const Slice &slice = slices[i / perSlice];
        const size_t at = i % perSlice;
        return {reinterpret_cast<const char *>(slice.bytes.data()) + slice.starts[at], slice.starts[at + 1] - slice.starts[at]};
    }
    quint64 hash(size_t i) const { return hashes[i]; }

private:
    struct Slice
    {
        std::vector<quint8> bytes;
        std::vector<quint32> starts; // one more than the slice's records
    };
    size_t perSlice = 1;
    std::vector<Slice> slices;
    std::vector<quint64> hashes;
};
