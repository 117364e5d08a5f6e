/*
 * Maps a catalogue's first line to the row of a static table that says how that layout encodes its
 * fields. The rows are compared in table order, and the result points into the table or is null.
 */
#include "catalog/catalogFile/catalogLayouts.h"

namespace {

const CatalogLayout layouts[] = {
    // magic, current, shortNumbers, lineVolumeNames, wideVolumeSizes, sizeBeforeDate, markers
    {"KSTR-Qt", true, false, true, true, true, false},
    {"KSTR-64", false, false, true, true, true, false},
    {"KSTR-63", false, false, true, true, false, false},
    {"KSEXT-L", false, false, false, false, false, false},
    {"KSTR-L", false, true, false, false, false, false},
    {"KSEXTEND", false, false, false, false, false, true},
    {"KESTRAVA", false, true, false, false, false, true},
};

} // namespace

const CatalogLayout *layoutForMagic(const QByteArray &line)
{
    // A seven-byte magic such as KSTR-Qt matches only a line of exactly that length, since the
    // whole QByteArray is compared.
    const QByteArray magic = line.left(8);
    for (const CatalogLayout &layout : layouts) {
        if (magic == layout.magic)
            return &layout;
    }
    return nullptr;
}
