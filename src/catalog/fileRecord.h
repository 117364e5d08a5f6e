#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// One catalogue entry: a file, an archive member, or the placeholder of a
// volume or subdirectory.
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
    qint32 time = -1; // milliseconds since midnight, -1 = no valid time
    quint32 volume = 0;
    quint32 subdir = 0; // for an archive member: the record number of its archive
    QString comment;
    QString category;
    QString extraInfo;
    QString name;
    quint16 flags = 0;
    quint16 editFlags = 0;
    quint16 extensionPos = 0;

    bool isPlaceholder() const { return flags & placeholder; }
    bool isArchiveMember() const { return flags & archiveMember; }
    quint32 archiveRecord() const { return subdir; }
};
