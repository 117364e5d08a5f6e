#pragma once

#include <QDate>
#include <QtGlobal>

#include <type_traits>

// One catalogue entry: a file, an archive member, or the placeholder of a
// volume or subdirectory. Its name and texts lie in the catalogue's TextStore;
// `texts` says where.
struct FileRecord
{
    // Data flags, stored in the catalogue file.
    enum Flag : quint16 {
        hasComment = 0x01,
        hasCategory = 0x02,
        placeholder = 0x04,
        longName = 0x08,
        archiveMember = 0x10,
        hasExtraInfo = 0x20,
    };

    // Flags of the running program, never stored.
    enum EditFlag : quint16 {
        inSelection = 0x001,
        categoryEdited = 0x040,
        commentEdited = 0x080,
        volumeRenamed = 0x100,
        extraInfoEdited = 0x200,
    };

    quint64 size = 0;
    QDate date;
    quint64 texts = 0; // a TextStore reference; 0 = empty name, no texts
    qint32 time = -1;  // milliseconds since midnight, -1 = no valid time
    quint32 volume = 0;
    quint32 subdir = 0; // for an archive member: the record number of its archive
    quint16 flags = 0;
    quint16 editFlags = 0;

    bool isPlaceholder() const { return flags & placeholder; }
    bool isArchiveMember() const { return flags & archiveMember; }
    quint32 archiveRecord() const { return subdir; }
};

// Records are moved and grown as bytes.
static_assert(std::is_trivially_copyable<FileRecord>::value, "records are copied as bytes");
static_assert(sizeof(FileRecord) == 40, "a record's size decides the catalogue's memory");

// The texts a record may carry beside its name.
enum class RecordText { comment, category, extraInfo };
