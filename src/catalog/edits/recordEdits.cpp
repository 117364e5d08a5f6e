/*
 * Implements the user's edits to catalogue records: storing a typed text, renaming a volume,
 * copying a text down from an earlier selected record, and inverting the selection. Each text edit
 * takes an EditableText that ties one RecordText slot to its data flag and its edit bit, so one
 * function serves category, comment and extra information alike.
 */
#include "catalog/edits/recordEdits.h"

#include "catalog/store/catalogStore.h"

#include <algorithm>

// Each triple pairs a text slot with the FileRecord data flag that says it is present and the edit
// bit that marks it changed.
const EditableText categoryText{RecordText::category, FileRecord::hasCategory, FileRecord::categoryEdited};
const EditableText commentText{RecordText::comment, FileRecord::hasComment, FileRecord::commentEdited};
const EditableText extraInfoText{RecordText::extraInfo, FileRecord::hasExtraInfo, FileRecord::extraInfoEdited};

bool storeText(Catalogue &store, FileRecord &record, const EditableText &field, const QString &text)
{
    // Comparing first means an unchanged text sets no edit bit and reports no change.
    if (store.texts.text(record, field.text) == text)
        return false;
    store.editText(record, field.text, text);
    record.editFlags |= field.editFlag;
    // An empty text is still stored, but its data flag is cleared so the field counts as absent.
    if (text.isEmpty())
        record.flags &= quint16(~field.hasFlag);
    else
        record.flags |= field.hasFlag;
    return true;
}

bool renameVolume(Catalogue &store, quint32 volume, const QString &name)
{
    if (volume >= store.volumeCount || store.volumeRecords[volume].name == name)
        return false;
    store.volumeRecords[volume].name = name;
    // Relies on a volume's records lying together from firstFile on; the walk stops at the first
    // record of another volume or at the record count.
    for (quint32 i = store.volumeRecords[volume].firstFile;
         i < store.fileRecordCount && store.fileRecords[i].volume == volume; ++i)
        store.fileRecords[i].editFlags |= FileRecord::volumeRenamed;
    return true;
}

bool copyTextDown(Catalogue &store, const EditableText &field, qint64 position, qint64 lowest)
{
    // Rejects positions outside the selection and selection entries that point past the records.
    if (position < 0 || position >= qint64(store.selectionCount)
        || store.selectionList[quint32(position)] >= store.fileRecordCount)
        return false;
    FileRecord &target = store.fileRecords[store.selectionList[quint32(position)]];
    // Signed positions: on the first page of a many-row design, position - 1 can lie before the selection.
    for (qint64 earlier = position - 1; earlier >= std::max<qint64>(lowest, 0); --earlier) {
        const quint32 number = store.selectionList[quint32(earlier)];
        if (number >= store.fileRecordCount || !(store.fileRecords[number].flags & field.hasFlag))
            continue;
        // Unlike storeText(), this does not compare texts, so it reports a change even when the
        // text was already the same.
        store.editText(target, field.text, store.texts.text(store.fileRecords[number], field.text));
        target.flags |= field.hasFlag;
        target.editFlags |= field.editFlag;
        return true;
    }
    return false;
}

void invertSelection(Catalogue &store)
{
    // Runs while the old selection list and count are still intact.
    store.markSelection();
    store.selectionCount = 0;
    for (quint32 i = 0; i < store.fileRecordCount; ++i) {
        FileRecord &record = store.fileRecords[i];
        // For example, with records 0 to 3 and only 1 selected, the list becomes 0, 2, 3 with a
        // count of 3.
        const bool wasSelected = record.editFlags & FileRecord::inSelection;
        record.editFlags ^= FileRecord::inSelection;
        if (!wasSelected)
            store.selectionList[store.selectionCount++] = i;
    }
}
