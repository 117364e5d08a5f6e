/*
 * Skips to the first decimal digit and takes the digits that follow: "Disk 12b" gives 12. No
 * digits, or a run too long for 32 bits, makes toInt fail and gives 0.
 */
#include "catalog/text/numericLabel.h"

qint32 numericLabel(const QString &text)
{
    int start = 0;
    while (start < text.size() && !(text[start] >= QLatin1Char('0') && text[start] <= QLatin1Char('9')))
        ++start;
    int end = start;
    while (end < text.size() && text[end] >= QLatin1Char('0') && text[end] <= QLatin1Char('9'))
        ++end;
    bool ok = false;
    const qint32 value = text.midRef(start, end - start).toInt(&ok);
    return ok ? value : 0;
}
