#pragma once

#include <QtGlobal>

#include <string_view>
#include <vector>

struct Catalogue;
struct FileRecord;

namespace commentCopy {

class MatchRules;

// The texts a new record takes, gathered on a worker thread; `at` and
// `place` say where its block goes.
struct Write
{
    quint32 record;
    unsigned present;
    std::string_view values[3];
    quint64 bytes;
    char *at;
    quint64 place;
};
// An old record whose name equals a new one's, surely matching it or left
// to othersMatch().
struct Candidate
{
    quint32 record;
    bool unsure;
};
struct Found
{
    quint32 record;
    quint32 candidateEnd; // its candidates end here, the last one's began
};
// What a worker slice found: new records whose matches are all sure, as
// texts to write, and the others with their candidates.
struct Matches
{
    std::vector<Write> writes;
    std::vector<Found> unsure;
    std::vector<Candidate> candidates;
};

// Gives new records the texts of the old records they match.
class TextCopy
{
public:
    TextCopy(Catalogue &catalogue, MatchRules &rules);

    // Takes the candidates of a new record from `firstCandidate` on: when they
    // are all sure, they are gone and the record's texts are gathered for writing.
    void settle(Matches &found, quint32 record, size_t firstCandidate) const;
    // Records with unsure matches go through othersMatch() here; the texts of
    // the others are written on worker threads, each slice's into runs of the
    // text store made for it. How many records took texts.
    quint32 copyMatched(std::vector<Matches> &slices);

private:
    bool copyInto(FileRecord &record, const std::vector<const FileRecord *> &matched);

    Catalogue &catalogue;
    MatchRules &rules;
};

} // namespace commentCopy
