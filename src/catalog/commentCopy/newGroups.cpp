#include "catalog/commentCopy/commentCopier.h"

#include "catalog/threads/slicedResults.h"

namespace commentCopy {

// The new records that may match, in runs of one directory whose class has
// old records.
std::vector<CommentCopier::Group> CommentCopier::searchedGroups()
{
    // Runs of equal directories, found in slices and joined where a slice
    // boundary cuts one.
    const quint32 count = catalogue.fileRecordCount - newFirst;
    using Run = std::pair<quint32, quint32>; // first record, subdirectory
    const auto slices = inSlices<std::vector<Run>>(count, 65536, [&](std::vector<Run> &runs, size_t begin, size_t end) {
        for (size_t i = newFirst + begin; i < newFirst + end; ++i) {
            const quint32 subdir = subdirKey(catalogue.fileRecords[quint32(i)]);
            if (runs.empty() || runs.back().second != subdir)
                runs.emplace_back(quint32(i), subdir);
        }
    });
    std::vector<Run> runs;
    for (const std::vector<Run> &found : slices) {
        for (const Run &run : found) {
            if (runs.empty() || runs.back().second != run.second)
                runs.push_back(run);
        }
    }
    // Without the switch, only the first directory of each name is searched.
    std::vector<Group> searched;
    std::vector<char> groupSeen;
    for (size_t r = 0; r < runs.size(); ++r) {
        const quint32 end = r + 1 < runs.size() ? runs[r + 1].first : catalogue.fileRecordCount;
        const quint32 directory = classes.classOf(runs[r].second);
        bool groupSearched = classes.has(directory, hasOld);
        if (!acrossSubdirs) {
            groupSeen.resize(classes.count());
            groupSearched = groupSearched && !groupSeen[directory];
            groupSeen[directory] = 1;
        }
        if (groupSearched)
            searched.push_back({runs[r].first, end, directory});
    }
    return searched;
}

} // namespace commentCopy
