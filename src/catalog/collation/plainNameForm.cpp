/*
 * Builds a table from the sort collator's ICU collation that maps each printable ASCII character
 * to the lowest such character the collation finds equal to it. The table is built only after
 * checking that no contraction or expansion among those characters makes a per-character table
 * unfit. append() maps a name through the table and, in numeric mode, copies digit runs without
 * their leading zeros. The contraction check is kept per locale and numeric mode in a map behind a
 * mutex.
 */
#include "catalog/collation/plainNameForm.h"

#include "catalog/collation/collationPrefix.h"

#include <QCollator>
#include <QMutex>

#include <map>
#include <utility>

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

namespace {

constexpr int firstPlain = 0x20;
constexpr int endPlain = 0x7F;

bool isPlain(UChar32 c)
{
    return c >= firstPlain && c < endPlain;
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// No contraction made only of plain characters, and no plain character that
// expands; in numeric mode digits stand for their runs' values instead.
bool contractsNoPlainText(const UCollator *icu, bool numeric)
{
    UErrorCode status = U_ZERO_ERROR;
    USet *contractions = uset_openEmpty();
    USet *expansions = uset_openEmpty();
    ucol_getContractionsAndExpansions(icu, contractions, expansions, true, &status);
    // A failed listing counts as unsound, so the form is not used.
    bool sound = U_SUCCESS(status);
    for (UChar32 c = firstPlain; sound && c < endPlain; ++c)
        sound = (numeric && isDigit(c)) || !uset_contains(expansions, c);
    const int32_t items = uset_getItemCount(contractions);
    for (int32_t i = 0; sound && i < items; ++i) {
        UChar32 start = 0;
        UChar32 end = 0;
        UChar text[64];
        UErrorCode itemStatus = U_ZERO_ERROR;
        // uset_getItem returns 0 for a range of code points and the string's length for a string
        // item; only the strings are contractions to check.
        const int32_t length = uset_getItem(contractions, i, &start, &end, text, 64, &itemStatus);
        if (U_FAILURE(itemStatus)) {
            sound = false;
        } else if (length > 0) {
            bool allPlain = true;
            for (int32_t k = 0; k < length; ++k)
                allPlain = allPlain && isPlain(text[k]);
            // One contraction made only of plain characters makes the collation unfit and ends the
            // loop.
            sound = !allPlain;
        }
    }
    uset_close(contractions);
    uset_close(expansions);
    return sound;
}

// Listing a collation's contractions takes milliseconds, and they depend
// only on its locale: each locale's answer is kept.
bool contractsNoPlainText(const QCollator &collator, const UCollator *icu, bool numeric)
{
    static QMutex guard;
    static std::map<std::pair<QString, bool>, bool> known;
    const QMutexLocker locker(&guard);
    const auto key = std::make_pair(collator.locale().bcp47Name(), numeric);
    const auto at = known.find(key);
    if (at != known.end())
        return at->second;
    // The listing is computed while the lock is held, so threads asking at the same time compute
    // each answer only once.
    return known.emplace(key, contractsNoPlainText(icu, numeric)).first->second;
}

// One collation element that is not ignorable.
bool isOneElement(const UCollator *icu, UChar c)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements *elements = ucol_openElements(icu, &c, 1, &status);
    if (U_FAILURE(status))
        return false;
    const int32_t first = ucol_next(elements, &status);
    const int32_t second = ucol_next(elements, &status);
    ucol_closeElements(elements);
    // Requires exactly one element with a nonzero primary weight. An ignorable character, or one
    // that expands to two elements, fails.
    return U_SUCCESS(status) && first != UCOL_NULLORDER && ucol_primaryOrder(first) != 0 && second == UCOL_NULLORDER;
}

} // namespace

PlainNameForm::PlainNameForm(const QCollator &collator, const CollationPrefix &collation)
{
    const UCollator *icu = collation.collation();
    numeric = collator.numericMode();
    // Ignored punctuation makes characters drop out of comparison, which a per-character table
    // cannot mirror, so usable stays false.
    if (!icu || collator.ignorePunctuation() || !contractsNoPlainText(collator, icu, numeric))
        return;
    for (int c = firstPlain; c < endPlain; ++c) {
        // In numeric mode digit runs compare by value: their form drops leading zeros.
        if (numeric && isDigit(c)) {
            representative[size_t(c)] = char(c);
            continue;
        }
        const UChar unit = UChar(c);
        // Returning here leaves usable false, even though part of the table is already filled.
        if (!isOneElement(icu, unit))
            return;
        representative[size_t(c)] = char(c);
        // Searching lower characters first finds the smallest equal one. Case-insensitively, 'a'
        // (0x61) equals 'A' (0x41) and takes 'A''s entry, so every member of a class shares one
        // byte.
        for (int d = firstPlain; d < c; ++d) {
            const UChar other = UChar(d);
            // Digits in numeric mode never join a class, because append() compares their runs by
            // value.
            if (!(numeric && isDigit(d)) && ucol_strcoll(icu, &other, 1, &unit, 1) == UCOL_EQUAL) {
                representative[size_t(c)] = representative[size_t(d)];
                break;
            }
        }
    }
    usable = true;
}

bool PlainNameForm::append(std::string_view name, std::vector<quint8> &form) const
{
    for (const char c : name) {
        // The whole name is checked before anything is written, so nothing is appended for a name
        // that is not plain. The 0x80 test keeps the index inside the 128-entry table.
        if (uchar(c) >= 0x80 || !representative[uchar(c)])
            return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (!numeric || !isDigit(name[i])) {
            form.push_back(quint8(representative[uchar(name[i])]));
            continue;
        }
        size_t end = i;
        while (end < name.size() && isDigit(name[end]))
            ++end;
        // "007" and "7" give the same form, and a run of zeros only, such as "000", leaves
        // nothing.
        while (i < end && name[i] == '0')
            ++i;
        form.insert(form.end(), name.begin() + i, name.begin() + end);
        // The loop's ++i then steps past the run.
        i = end - 1;
    }
    return true;
}
