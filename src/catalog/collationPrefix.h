#pragma once

#include <QtGlobal>

class QChar;
class QCollator;
struct UCollator;

// The first sixteen bytes of a text's collation sort key, as two numbers:
// two texts whose prefixes differ compare the same way through the collator,
// two with equal prefixes need the collator itself. It opens the collator's own
// ICU collation with the same options, since QCollator keeps its keys hidden.
class CollationPrefix
{
public:
    explicit CollationPrefix(const QCollator &collator);
    ~CollationPrefix();
    CollationPrefix(const CollationPrefix &) = delete;
    CollationPrefix &operator=(const CollationPrefix &) = delete;

    // False when the collator compares code units (the C locale) or ICU
    // refused it: every prefix is then zero.
    bool isValid() const { return icu != nullptr; }

    struct Prefix
    {
        quint64 high = 0;
        quint64 low = 0;
    };
    Prefix of(const QChar *text, int length) const;

private:
    UCollator *icu = nullptr;
};
