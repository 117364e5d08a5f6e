/*
 * Builds the short description texts for movies and compressed sound. Each text joins a size or
 * bit rate to a playing time counted in whole seconds.
 */
#include "readers/media/mediaTexts.h"

#include "catalog/coreText.h"

namespace {

QByteArray twoDigits(quint64 value)
{
    // Pads to at least two digits, so 5 becomes "05", while 123 stays "123".
    return QByteArray::number(value).rightJustified(2, '0');
}

} // namespace

QByteArray videoText(const QByteArray &width, const QByteArray &height, quint64 seconds)
{
    return width + 'x' + height + ", " + QByteArray::number(seconds / 3600) + ':' + twoDigits(seconds / 60 % 60) + ':'
        + twoDigits(seconds % 60);
}

QByteArray compressedSoundText(qint64 kbps, qint64 seconds, bool variableBitRate)
{
    if (seconds < 1)
        return QByteArray();
    QByteArray text = QByteArray::number(kbps) + coreText(" kbps ").toUtf8();
    if (variableBitRate)
        text += coreText("VBR ").toUtf8();
    if (seconds < 100)
        return text + QByteArray::number(seconds) + coreText(" sec").toUtf8();
    // Minutes are not capped at 59 here, so 3725 seconds gives "62:05".
    return text + QByteArray::number(seconds / 60) + ':' + twoDigits(quint64(seconds % 60));
}
