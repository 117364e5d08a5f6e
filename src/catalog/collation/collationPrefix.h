#pragma once

#include <QStringView>
#include <QtGlobal>

#include <string_view>
#include <vector>

class QCollator;
struct UCollator;

// A text to collate, borrowed: UTF-16 code units or UTF-8 bytes.
struct TextPiece
{
    const void *start = nullptr;
    int length = 0; // in code units
    bool utf8 = false;

    static TextPiece of(QStringView text) { return {text.data(), int(text.size()), false}; }
    static TextPiece of(std::string_view text) { return {text.data(), int(text.size()), true}; }
    int byteCount() const { return utf8 ? length : length * 2; }
};

// The first bytes of texts' collation sort keys: byte strings that order two
// texts as the collator does, one being shorter only where its key ends.
// Key bytes are never zero. It opens the collator's own ICU collation with the
// same options, since QCollator keeps its keys hidden.
class CollationPrefix
{
public:
    // The most bytes write() gives.
    static constexpr int maxBytes = 16;

    explicit CollationPrefix(const QCollator &collator);
    ~CollationPrefix();
    CollationPrefix(const CollationPrefix &) = delete;
    CollationPrefix &operator=(const CollationPrefix &) = delete;

    // False when the collator compares code units (the C locale) or ICU
    // refused it: write() then gives nothing.
    bool isValid() const { return icu != nullptr; }

    // Writes up to capacity (at most maxBytes) first bytes of the text's key
    // and returns their number: fewer than capacity when the key ends there.
    int write(TextPiece text, quint8 *bytes, int capacity) const;

    // Appends the text's whole key; false when ICU failed or memory ran out.
    bool appendWhole(TextPiece text, std::vector<quint8> &bytes) const;

    // The ICU collation behind the keys, or null.
    const UCollator *collation() const { return icu; }

private:
    UCollator *icu = nullptr;
};
