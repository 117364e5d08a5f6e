#pragma once

#include "catalog/collation/collationPrefix.h"
#include "catalog/collation/plainNameForm.h"
#include "catalog/commentCopy/directoryClasses.h"
#include "catalog/commentCopy/matchRules.h"
#include "catalog/commentCopy/oldEntries.h"
#include "catalog/commentCopy/textCopy.h"

#include <functional>
#include <string_view>
#include <vector>

namespace commentCopy {

// Both sides are ordered by directory and base-name key: an old record can
// only match new records of equal keys, and only those are compared by the
// full rules. Old records keep their order within equal keys, so texts go to
// a new record in the order the old records come. Collation keys cost most:
// a new name of plain characters whose plain form no old name has gets none.
class CommentCopier
{
public:
    CommentCopier(Catalogue &store, quint32 firstNew);

    quint32 run(quint32 oldVolume);

private:
    // The old volume's records with texts, in record order, with their directory classes.
    struct OldRecords
    {
        std::vector<quint32> records;
        std::vector<quint32> classes;
    };
    // New records [begin, end) of one directory, of class `directory`.
    struct Group
    {
        quint32 begin;
        quint32 end;
        quint32 directory;
    };
    // What the plain forms settled, slice by slice, and the new records left
    // to collation keys, with their directory classes.
    struct FormFindings
    {
        std::vector<Matches> matches;
        std::vector<quint32> probes;
        std::vector<quint32> probeClasses;
    };

    quint32 subdirKey(const FileRecord &record) const { return catalogue.archiveOrSelf(record).subdir; }
    std::string_view baseOf(quint32 record) const
    {
        return splitName(catalogue.texts.nameUtf8(catalogue.fileRecords[record])).base;
    }
    static quint64 hashOf(const std::vector<quint8> &bytes)
    {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    }

    OldRecords oldRecordsOf(quint32 oldVolume);
    OldEntries oldsByPlainForm(const OldRecords &olds);
    std::vector<Group> searchedGroups();
    FormFindings matchByForm(const OldRecords &olds, const OldEntries &oldsByForm, const std::vector<Group> &searched);
    std::vector<Matches> matchByKey(const OldRecords &olds, const std::vector<quint32> &probes,
                                    const std::vector<quint32> &probeClasses);

    Catalogue &catalogue;
    const quint32 newFirst;
    const bool acrossSubdirs;
    const CollationPrefix collation;
    const bool caseSensitive;
    const PlainNameForm plain;
    DirectoryClasses classes;
    MatchRules rules;
    TextCopy texts;
};

} // namespace commentCopy
