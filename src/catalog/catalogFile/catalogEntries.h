#pragma once

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/catalogFile/catalogLayouts.h"
#include "catalog/store/fileRecord.h"
#include "catalog/store/textStore.h"
#include "catalog/store/volumeRecord.h"

// Decoders of the entries of a catalogue file in any layout. Each returns
// false on failure (damaged or truncated data). Numbers come back as stored: merging
// offsets and bounds are the loader's business.

// Bit 31 of a record's volume number marks an archive member in every layout.
constexpr quint32 memberBit = 0x80000000u;

[[nodiscard]] bool readVolumeName(InputStream &in, const CatalogLayout &layout, QString &name);
[[nodiscard]] bool readVolumeFields(InputStream &in, const CatalogLayout &layout, VolumeRecord &volume);
// The path comes back as canonicalUtf8() gives it, in `scratch` when it changed.
[[nodiscard]] bool readSubdirEntry(InputStream &in, const CatalogLayout &layout, quint32 &volume, QByteArray &scratch,
                                   std::string_view &path);

// The fields of a current-layout entry before its texts: flags, size, day,
// time, volume and subdirectory.
constexpr int currentFieldBytes = 26;
void decodeCurrentFields(const uchar *fields, quint16 &flags, FileRecord &record);

// Lines of one entry, kept from entry to entry so reading one allocates nothing.
struct EntryTexts
{
    QByteArray lines[3]; // indexed by RecordText
    unsigned present = 0;
    QByteArray scratch;
};

// A whole file entry with its texts, which go to `store`; a version-1
// catalogue has no categories or extra information. The member bit becomes
// the archiveMember flag.
[[nodiscard]] bool readFileEntry(InputStream &in, const CatalogLayout &layout, bool versionOne, FileRecord &record,
                                 TextStore &store, EntryTexts &texts);
