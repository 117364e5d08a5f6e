#pragma once

#include <QtGlobal>

#include <optional>

struct Catalogue;

// Carries the comments, categories and extra information of volume
// `oldVolume` over to the matching records of the volume whose records run
// from `newFirst` to the end of the catalogue, for a disk indexed again. Two
// records match when their base names are equal to the sort collator, their
// extensions equal with letter case ignored (with Ignore_arc_ext, any two
// extensions of known file types will do), their directories have the same
// name (letter case ignored), two members lie in archives of the same name,
// and a member matched to a plain file has its size and time. Without
// Copy_across_subdirs only the first directory of exactly the old name is
// searched. A comment the new record has stays (the first old one is taken
// otherwise); the last old category and extra information replace the new.
// Returns how many new records took texts; nothing when memory ran out, after
// copying some of them.
std::optional<quint32> copyComments(Catalogue &catalogue, quint32 oldVolume, quint32 newFirst);
