#include "catalog/collationPrefix.h"

#include <QCollator>

#include <unicode/ucol.h>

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

CollationPrefix::Prefix CollationPrefix::of(const QChar *text, int length) const
{
    if (!icu)
        return {};
    // Only the first bytes of the key are made. A shorter key leaves zeros,
    // which sort before any key byte, so the order holds.
    UCharIterator characters;
    uiter_setString(&characters, reinterpret_cast<const UChar *>(text), length);
    uint32_t state[2] = {};
    uint8_t bytes[16] = {};
    UErrorCode status = U_ZERO_ERROR;
    ucol_nextSortKeyPart(icu, &characters, state, bytes, sizeof bytes, &status);
    if (U_FAILURE(status))
        return {};
    Prefix prefix;
    for (int i = 0; i < 8; ++i) {
        prefix.high = prefix.high << 8 | bytes[i];
        prefix.low = prefix.low << 8 | bytes[i + 8];
    }
    return prefix;
}
