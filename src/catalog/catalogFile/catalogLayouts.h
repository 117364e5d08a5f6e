#pragma once

#include <QByteArray>

// How each catalogue layout, chosen by the file's first line, encodes its fields.
struct CatalogLayout
{
    const char *magic;
    bool current;            // "KSTR-Qt": the layout the program writes
    bool shortNumbers;       // counts, file counts and numbers are one word each
    bool lineVolumeNames;    // a whole line, else at most 11 bytes
    bool wideVolumeSizes;    // u64 sizes of volumes, else u32
    bool sizeBeforeDate;     // u64 size before the DOS date and time, else a u32 size after them
    bool markers;            // no flag byte; comment and category announced by marker bytes
};

// The layout whose magic is the first 8 bytes of line; null when none is.
const CatalogLayout *layoutForMagic(const QByteArray &line);
