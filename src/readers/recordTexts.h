#pragma once

#include <QByteArray>
#include <QString>

struct ExtractionContext;
struct FileRecord;

// A comment taken from a file. Squeezed, cut to the settings' comment length
// in bytes on a character boundary; an empty one changes nothing; a different
// existing comment raises the conflict question unless new comments win, as
// they do for the rest of the disk once the user answers "Stop asking".
void setRecordComment(ExtractionContext &context, const QByteArray &text, FileRecord &record);

// A description in bytes (squeezed, cut to the settings' description length)
// or as text (control characters and runs of white space made single spaces).
// It replaces what was there; an empty one changes nothing.
void setRecordExtraInfo(ExtractionContext &context, const QByteArray &text, FileRecord &record);
void setRecordExtraInfo(ExtractionContext &context, const QString &text, FileRecord &record);
