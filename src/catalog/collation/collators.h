#pragma once

class QCollator;

// The collator of sorts (case and natural-number options apply) and the one of
// duplicate searches (always case-insensitive and plain).
QCollator &sortCollator();
QCollator &duplicateCollator();

// Sets both up from the options, in the current locale, or in English where
// that is the C locale, which has no collation of its own. From then on the
// sort collator follows Ignore_case_sort and NaturalSort.
void setUpCollators();

class QString;

// The sort collator's comparison of two texts.
int collatorCompare(const QString &first, const QString &second);
