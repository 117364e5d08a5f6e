/*
 * Gathers the current option values into the two settings structs that a walk and the readers
 * take, reading them anew on each call so that a change made before the call is in force.
 */
#include "indexingWindows/indexingOptions.h"

#include "catalog/fileTypes/extractionFlags.h"
#include "widgets/guiOptions.h"

WalkSettings walkSettingsInForce()
{
    return {Index_hidden, Skip_NTFS_mounted};
}

ExtractionSettings extractionSettingsInForce()
{
    ExtractionSettings settings;
    settings.memberPaths = Store_arc_path;
    settings.memberCase = MemberNameCase(Case_option_indexing.value());
    settings.fileIdDiz = DizTarget(Extract_diz.value());
    settings.newCommentsWin = Always_diz_contents;
    settings.askEachFile = Query_extract;
    settings.commentLength = Max_comment_length;
    settings.extraInfoLength = Max_extra_length;
    // The per-type flags come from the same shared table that the options dialog's extraction tabs
    // edit.
    settings.typeFlags = userExtractionFlags();
    return settings;
}
