#pragma once

#include <QString>

class QDate;

struct Catalogue;
struct FileRecord;

// The fields a record shows, in field order.
enum DisplayField {
    FilenameField,
    ExtensionField,
    VolumeField,
    SubdirectoryField,
    ArchiveField,
    SizeField,
    TimestampField,
    CategoryField,
    CommentField,
    ExtraInfoField,
    DisplayFieldCount
};

// How field texts are written. Everything is passed in, so the file table and
// an export of it write the same texts.
struct FieldTextFormat
{
    int sizeUnit = 0;     // as formatSize's mode
    QString dateFormat;   // as QDate::toString takes it
    bool dateOnly = false;
    int memberIndent = 0; // spaces before an archive member's name
};

// A byte count as shown in the tables: mode 0 bytes, 1 decimal units, 2 units of 1024.
QString formatSize(quint64 bytes, int mode);

// Whether a date is shown: no date, and the zero dates of the formats (before
// 1601), are unknown.
bool isKnownDate(const QDate &date);

// A record's date, and its time unless dateOnly or unknown; empty for no date.
QString timestampText(const FileRecord &record, const QString &dateFormat, bool dateOnly);

// The text of a field of a record, as the file table shows it.
QString fieldText(const Catalogue &store, const FileRecord &record, int field, const FieldTextFormat &format);
