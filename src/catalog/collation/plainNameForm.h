#pragma once

#include <QtGlobal>

#include <array>
#include <string_view>
#include <vector>

class CollationPrefix;
class QCollator;

// A cheap form of names made of printable ASCII characters only, equal
// whenever the sort collator finds two such names equal; names it merges
// wrongly are told apart by their collation keys afterwards. It is sound only
// where each such character is one collation element, no sequence of them
// contracts and none expands, so that letter case and digit runs are all
// that can make two of them equal: under other collators it is not usable.
class PlainNameForm
{
public:
    PlainNameForm(const QCollator &collator, const CollationPrefix &collation);

    bool isUsable() const { return usable; }
    // Equal forms are equal names too: no digit runs to compare by value.
    bool isExact() const { return usable && !numeric; }
    // Appends the name's form; false (nothing appended) when it is not plain.
    bool append(std::string_view name, std::vector<quint8> &form) const;

private:
    std::array<char, 128> representative{}; // of each character's class; 0: not plain
    bool numeric = false;
    bool usable = false;
};
