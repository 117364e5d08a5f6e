#pragma once

#include <QtGlobal>

// Whether the text blocks of a run of records lie in record order, each
// after the blocks of the records before it, told from their places
// (TextStore::placeOf); records without a block do not count.
struct BlockOrder
{
    bool ordered = true;
    quint64 first = 0; // places of its first and last blocks; 0 when it has none
    quint64 last = 0;

    void add(quint64 place)
    {
        if (place == 0)
            return;
        ordered = ordered && place > last;
        if (first == 0)
            first = place;
        last = place;
    }
    // This run followed by `next`.
    void append(const BlockOrder &next)
    {
        ordered = ordered && next.ordered && (next.first == 0 || next.first > last);
        if (first == 0)
            first = next.first;
        if (next.last != 0)
            last = next.last;
    }
};
