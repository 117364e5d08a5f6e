#pragma once

#include "catalog/store/fileRecord.h"

#include <QString>

struct Catalogue;

// A text a user may edit in a file record, with its data flag and edit bit.
struct EditableText
{
    RecordText text;
    quint16 hasFlag;
    quint16 editFlag;
};

extern const EditableText categoryText;
extern const EditableText commentText;
extern const EditableText extraInfoText;

// The edits below change records only; the caller marks the catalogue
// modified when they report a change.

// Stores a text with its data flag and edit bit; false when it was the same
// already.
bool storeText(Catalogue &store, FileRecord &record, const EditableText &field, const QString &text);

// Renames a volume and marks every record of it renamed; false when the
// volume does not exist or already has that name.
bool renameVolume(Catalogue &store, quint32 volume, const QString &name);

// Copies a text down to the record at selection position `position` from the
// nearest earlier selected record, at `lowest` or after, that has one; false
// when none has.
bool copyTextDown(Catalogue &store, const EditableText &field, qint64 position, qint64 lowest);

// Selects exactly the records that were not selected, in record order, and
// turns their selection marks over.
void invertSelection(Catalogue &store);
