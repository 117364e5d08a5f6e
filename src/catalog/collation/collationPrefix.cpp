/*
 * Opens an ICU collation set up like a given QCollator and makes sort-key bytes from it. write()
 * gives at most maxBytes leading key bytes in one call, while appendWhole() pulls the whole key in
 * parts of 64 bytes. Both read UTF-8 or UTF-16 through an ICU character iterator, and both give
 * nothing when the constructor left no collation.
 */
#include "catalog/collation/collationPrefix.h"

#include <QCollator>

#include <unicode/ucol.h>

#include <algorithm>
#include <new>

CollationPrefix::CollationPrefix(const QCollator &collator)
{
    const QLocale locale = collator.locale();
    if (locale.language() == QLocale::C)
        return;
    // The same settings as QCollator gives its ICU collation, so that the
    // keys order texts exactly as its comparison does.
    const QByteArray name = locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    icu = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        ucol_close(icu);
        icu = nullptr;
        return;
    }
    // status is not reset between these calls: ICU functions do nothing once status holds a
    // failure, so the single check after them catches any failure.
    ucol_setAttribute(icu, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(icu, UCOL_STRENGTH,
                      collator.caseSensitivity() == Qt::CaseSensitive ? UCOL_DEFAULT_STRENGTH : UCOL_SECONDARY, &status);
    ucol_setAttribute(icu, UCOL_NUMERIC_COLLATION, collator.numericMode() ? UCOL_ON : UCOL_OFF, &status);
    ucol_setAttribute(icu, UCOL_ALTERNATE_HANDLING, collator.ignorePunctuation() ? UCOL_SHIFTED : UCOL_NON_IGNORABLE,
                      &status);
    if (U_FAILURE(status)) {
        ucol_close(icu);
        icu = nullptr;
    }
}

CollationPrefix::~CollationPrefix()
{
    if (icu)
        ucol_close(icu);
}

namespace {

void setIterator(UCharIterator &characters, TextPiece text)
{
    if (text.utf8)
        uiter_setUTF8(&characters, static_cast<const char *>(text.start), text.length);
    else
        uiter_setString(&characters, static_cast<const UChar *>(text.start), text.length);
}

} // namespace

int CollationPrefix::write(TextPiece text, quint8 *bytes, int capacity) const
{
    if (!icu)
        return 0;
    UCharIterator characters;
    setIterator(characters, text);
    // A zeroed state starts at the beginning of the key; each ucol_nextSortKeyPart call advances
    // it.
    uint32_t state[2] = {};
    // ICU may add a terminating zero after the bytes it counts.
    uint8_t part[maxBytes + 1];
    UErrorCode status = U_ZERO_ERROR;
    // Asking for min(capacity, maxBytes) keeps the write inside part. Capacity 40 asks for 16
    // bytes, capacity 5 asks for 5, and a 3-byte key returns 3.
    const int written = ucol_nextSortKeyPart(icu, &characters, state, part, std::min(capacity, maxBytes), &status);
    if (U_FAILURE(status))
        return 0;
    // Only the counted bytes are copied, never a terminating zero after them.
    std::copy(part, part + written, bytes);
    return written;
}

bool CollationPrefix::appendWhole(TextPiece text, std::vector<quint8> &bytes) const
{
    if (!icu)
        return false;
    UCharIterator characters;
    setIterator(characters, text);
    uint32_t state[2] = {};
    constexpr int chunk = 64;
    uint8_t part[chunk + 1];
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        // Each call continues from where the state and the iterator stopped in the previous one.
        const int written = ucol_nextSortKeyPart(icu, &characters, state, part, chunk, &status);
        if (U_FAILURE(status))
            return false;
        try {
            bytes.insert(bytes.end(), part, part + written);
        } catch (const std::bad_alloc &) {
            return false;
        }
        // A part shorter than the 64 bytes asked for means the key has ended. A key of exactly 64
        // bytes takes one more call, which returns 0.
        if (written < chunk)
            return true;
    }
}
