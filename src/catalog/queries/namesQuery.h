#pragma once

#include "catalog/queries/queryProgram.h"

#include <QString>

// The fields the names query searches one at a time.
enum class NamesField { FileName, Subdir, Disk, Comment, Category, Extra };

// The pattern a field's typed text stands for: a file name without "*" is
// searched anywhere in the name; a subdirectory may be typed with "\".
// Every other field needs the whole text or explicit wildcards.
QString namesFieldPattern(NamesField field, const QString &typed);

// A query of one field for the typed text, combined with the selection as
// `selectionMode` says (0 for a new selection, else a selection-mode code).
QueryProgram namesQueryProgram(NamesField field, const QString &typed, bool folded, int selectionMode,
                               bool hidePlaceholders);
