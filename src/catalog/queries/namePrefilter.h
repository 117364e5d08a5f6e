#pragma once

#include "catalog/queries/asciiRunScan.h"

#include <optional>

class WildcardPattern;

// The first test of a name against a name pattern, on the name's UTF-8 bytes
// before any folding: a name can match only where it holds the longest ASCII
// piece of the pattern's required run (its letters in either case) or a byte
// beyond ASCII where a character may start whose folding gives one of the
// piece's bytes; when diacritics are folded too, any such byte (decomposing
// gives ASCII letters). The scan finds both, in one name or in many packed.
// None when the pattern is invalid or its required run holds no ASCII.
std::optional<AsciiRunScan> namePrefilter(const WildcardPattern &pattern, bool foldsDiacritics,
                                          AsciiRunScan::Kernel kernel = AsciiRunScan::kernels().back());
