/*
 * Makes byte keys that are equal exactly when the sort collator finds two base names equal.
 * appendBaseNameKey writes the ICU collation key, or, when that fails, UTF-16 units or case-folded
 * code points. BaseNameKeys builds many keys in parallel slices of equal size and hashes each one.
 */
#include "catalog/commentCopy/baseNameKeys.h"

#include "catalog/collation/collationPrefix.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/store/catalogStore.h"
#include "catalog/threads/threadBudget.h"

#include <atomic>
#include <functional>
#include <new>

void appendBaseNameKey(const CollationPrefix &collation, bool caseSensitive, std::string_view base,
                       std::vector<quint8> &key)
{
    // An empty base writes nothing, while every other key starts with the byte 1, so no key of a
    // nonempty name is ever empty.
    if (base.empty())
        return;
    const size_t start = key.size();
    key.push_back(1);
    if (collation.appendWhole(TextPiece::of(base), key))
        return;
    // Without ICU the collator compares code units.
    key.resize(start + 1);
    const QString text = QString::fromUtf8(base.data(), int(base.size()));
    if (caseSensitive) {
        // Raw UTF-16 units, two bytes each: a three-letter name adds six bytes after the marker.
        const auto *units = reinterpret_cast<const quint8 *>(text.utf16());
        key.insert(key.end(), units, units + text.size() * 2);
    } else {
        const std::u32string folded = caseFoldKey(text);
        const auto *points = reinterpret_cast<const quint8 *>(folded.data());
        key.insert(key.end(), points, points + folded.size() * sizeof(char32_t));
    }
}

std::u32string caseFoldKey(QStringView text)
{
    std::u32string key(size_t(text.size()), U'\0');
    char32_t last = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i].unicode();
        char32_t point = unit;
        // A low surrogate that follows a high one folds as the pair's code point, and the high
        // unit folds alone, so the key keeps one entry per UTF-16 unit.
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
            point = QChar::surrogateToUcs4(char16_t(last), char16_t(unit));
        key[size_t(i)] = QChar::toCaseFolded(point);
        last = unit;
    }
    return key;
}

BaseNameKeys::BaseNameKeys(const Catalogue &catalogue, const CollationPrefix &collation, bool caseSensitive,
                           const std::vector<quint32> &records)
{
    // Below a few thousand names a thread costs more than it saves.
    constexpr size_t minimum = 4096;
    const size_t count = records.size();
    const size_t sliceTotal = sliceCount(count, minimum);
    // key() relies on every slice but the last holding perSlice records: 10000 records in 3 slices
    // gives 3334 each, so key(9000) reads slice 2, entry 2332.
    perSlice = std::max<size_t>(1, (count + sliceTotal - 1) / sliceTotal);
    slices.resize(sliceTotal);
    hashes.resize(count);
    std::atomic<bool> outOfMemory{false};
    runInSlices(count, minimum, [&](size_t s, size_t first, size_t end) {
        try {
            Slice &slice = slices[s];
            slice.starts.reserve(end - first + 1);
            slice.bytes.reserve((end - first) * 24);
            slice.starts.push_back(0);
            for (size_t i = first; i < end; ++i) {
                const size_t start = slice.bytes.size();
                const NameParts parts = splitName(catalogue.texts.nameUtf8(catalogue.fileRecords[records[i]]));
                appendBaseNameKey(collation, caseSensitive, parts.base, slice.bytes);
                slice.starts.push_back(quint32(slice.bytes.size()));
                hashes[i] = std::hash<std::string_view>()(std::string_view(
                    reinterpret_cast<const char *>(slice.bytes.data()) + start, slice.bytes.size() - start));
            }
        } catch (const std::bad_alloc &) {
            // An exception can't leave a worker thread, so this flag carries the failure out, and
            // it is rethrown after runInSlices returns.
            outOfMemory = true;
        }
    });
    if (outOfMemory)
        throw std::bad_alloc();
}
