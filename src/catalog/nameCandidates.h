#pragma once

#include <QtGlobal>

class NameIndex;
class WildcardPattern;

// Picks out the records whose names hold a pattern's required run, with its
// segment matching around it, by searching all packed names as one text
// rather than name by name: one long search skips the many names that
// cannot match far faster than a search started for each. Fastest when the
// records are asked in increasing order, as a query's worker asks them.
class NameCandidates
{
public:
    explicit NameCandidates(const NameIndex &index)
        : names(index)
    {
    }

    // False only when record `record` cannot match `pattern`.
    bool mayMatch(const WildcardPattern &pattern, quint32 record);

private:
    const NameIndex &names;
    // Every place before `searchedTo` has been searched, and `candidate` is
    // the only record holding a hit among them (-1 for none).
    quint64 searchedTo = 0;
    qint64 candidate = -1;
    qint64 lastAsked = -1;
};
