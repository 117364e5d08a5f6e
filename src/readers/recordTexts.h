#pragma once

#include <QByteArray>
#include <QString>

class TextStore;
struct ExtractionContext;
struct FileRecord;

// A comment taken from a file. Squeezed, cut to Max_comment_length bytes on a
// character boundary; an empty one changes nothing; a different existing
// comment raises the conflict question unless Always_diz_contents is set.
void setRecordComment(ExtractionContext &context, const QByteArray &text, FileRecord &record);

// A description in bytes (squeezed, cut to Max_extra_length bytes) or as text
// (control characters and runs of white space made single spaces). It replaces
// what was there; an empty one changes nothing.
void setRecordExtraInfo(TextStore &texts, const QByteArray &text, FileRecord &record);
void setRecordExtraInfo(TextStore &texts, const QString &text, FileRecord &record);
