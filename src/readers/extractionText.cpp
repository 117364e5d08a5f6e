/*
 * Cleans byte texts taken from files before they go into catalogue records, and turns file
 * timestamps into local dates. squeezeWhitespace runs a four-state machine over byte classes,
 * treating any well-formed multibyte UTF-8 sequence as one printable unit. The cutting and
 * trimming helpers keep their results within a given byte or character limit. Both time converters
 * go through setLocalTime, which calls localtime_r directly and marks a time it cannot convert
 * with an invalid date and a time of -1.
 */
#include "readers/extractionText.h"

#include "catalog/store/fileRecord.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

enum ByteClass { Separator, Printable, Space };

ByteClass classOf(uchar byte)
{
    if (byte == 0x20)
        return Space;
    // Bytes 0x80-0xAF and 0xE0-0xFE that are not part of a valid UTF-8 sequence still count as
    // printable, so single-byte legacy text keeps them; 0x7F, 0xFF and the rest are separators.
    if ((byte >= 0x21 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xAF) || (byte >= 0xE0 && byte <= 0xFE))
        return Printable;
    return Separator;
}

// The length of the well-formed UTF-8 sequence of two or more bytes at `at`, or 0.
int utf8SequenceAt(const QByteArray &text, int at)
{
    const uchar lead = uchar(text[at]);
    int length = 0;
    char32_t lowest = 0;
    // C0, C1 and F5-FF never lead a sequence; overlong forms are caught later by comparing against
    // `lowest`.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    // 0x7F >> length masks the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For example, C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const uchar next = uchar(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Overlong forms (E0 80 80 decodes to 0, below 0x800), surrogates and code points past
    // U+10FFFF are rejected, so their bytes fall back to byte classes.
    return code >= lowest && code <= 0x10FFFF && !surrogate ? length : 0;
}

} // namespace

QByteArray squeezeWhitespace(const QByteArray &text)
{
    // Actions: 0 copy, 1 one space, 2 drop; states as the table of the format notes.
    static const int action[4][3] = {{1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {2, 0, 2}};
    static const int nextState[4][3] = {{1, 0, 1}, {1, 0, 3}, {2, 0, 2}, {3, 0, 3}};
    QByteArray out;
    out.reserve(text.size());
    // Starting in state 3 drops leading spaces and separators. For example, "\n  ab\r\ncd" becomes
    // "ab cd": the CR gives one space and moves to state 1, where the LF is dropped.
    int state = 3;
    for (int i = 0; i < text.size();) {
        const uchar byte = uchar(text[i]);
        // A NUL ends the text, as in a C string.
        if (byte == 0)
            break;
        const int sequence = utf8SequenceAt(text, i);
        const ByteClass kind = sequence ? Printable : classOf(byte);
        switch (action[state][kind]) {
        case 0:
            out.append(text.constData() + i, sequence ? sequence : 1);
            break;
        case 1:
            out.append(' ');
            break;
        default:
            break;
        }
        state = nextState[state][kind];
        i += sequence ? sequence : 1;
    }
    return out;
}

QByteArray trimTrailingSpaces(const QByteArray &text)
{
    int end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.left(end);
}

QByteArray cutAtCharacter(const QByteArray &text, int bytes)
{
    if (text.size() <= bytes)
        return text;
    // A negative limit counts as 0 and gives an empty text.
    int end = std::max(bytes, 0);
    // Back off continuation bytes so no sequence is cut apart.
    while (end > 0 && (uchar(text[end]) & 0xC0) == 0x80)
        --end;
    // Cutting "aé" (61 C3 A9) at 2 finds the continuation byte A9 at index 2, so end backs off to
    // 1 and only "a" is kept.
    return text.left(end);
}

QByteArray cleanCLine(const QByteArray &text, int length)
{
    // A length of 0 or less means no limit.
    QByteArray line = length > 0 ? text.left(length) : text;
    const int zero = line.indexOf('\0');
    if (zero >= 0)
        line.truncate(zero);
    // The text is cut at LF and then at CR, so whichever comes first ends the line.
    for (const char end : {'\n', '\r'}) {
        const int at = line.indexOf(end);
        if (at >= 0)
            line.truncate(at);
    }
    line.replace('\xFF', ' ');
    return line;
}

void cleanLine(QString &text, int length)
{
    if (length > 0)
        text.truncate(length);
    for (const QChar end : {QChar(QLatin1Char('\n')), QChar(QLatin1Char('\r'))}) {
        const int at = text.indexOf(end);
        if (at > 0)
            text.truncate(at);
    }
    text.replace(QChar(0x00FF), QLatin1Char(' '));
}

QByteArray memberBaseName(const QByteArray &name)
{
    int start = 0;
    // Only separators before the first NUL are taken into account.
    for (int i = 0; i < name.size() && name[i] != '\0'; ++i) {
        if (name[i] == '/' || name[i] == '\\')
            start = i + 1;
    }
    return name.mid(start);
}

void stripMemberPath(QString &name)
{
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash > 0)
        name.remove(0, slash + 1);
}

QString dirNameArg(const QString &format, const QString &directory, const QString &fileName)
{
    // Both arguments are filled in one arg call, so a "%2" inside the directory is not replaced by
    // the file name.
    return format.arg(directory, fileName);
}

QString colourCountText(int bits)
{
    // 8 bits gives "256", 16 gives "64K" and 24 gives "16M"; the shift is clamped to 0 below and
    // 43 above, so it cannot overflow 64 bits.
    if (bits < 10)
        return QStringLiteral("%1").arg(quint64(1) << std::max(bits, 0));
    if (bits < 20)
        return QStringLiteral("%1K").arg(quint64(1) << (bits - 10));
    return QStringLiteral("%1M").arg(quint64(1) << std::min(bits - 20, 43));
}

namespace {

// localtime_r takes the zone as last set; QDateTime calls tzset() for every
// conversion, which stats /etc/localtime each time and made up a quarter of
// listing a 7z of 100,000 members.
void setLocalTime(FileRecord &record, qint64 millisecondsSince1970)
{
    // Division truncates toward zero, so negative times are floored by hand: -1500 ms gives -2 s,
    // leaving +500 ms for the time of day.
    const qint64 seconds = millisecondsSince1970 / 1000 - (millisecondsSince1970 % 1000 < 0 ? 1 : 0);
    const time_t instant = time_t(seconds);
    tm local{};
    if (!localtime_r(&instant, &local)) {
        record.date = QDate();
        record.time = -1;
        return;
    }
    record.date = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // tm_sec may be 60 on a leap second; it is clamped to 59 so the time of day stays within one
    // day.
    record.time = ((local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59)) * 1000
                  + int(millisecondsSince1970 - seconds * 1000);
}

} // namespace

void fileTimeToLocal(FileRecord &record, quint32 low, quint32 high)
{
    // 100 ns ticks from 1601 to 1970.
    constexpr qint64 ticksTo1970 = 116444736000000000LL;
    // The two 32-bit halves join into the 64-bit tick count.
    const quint64 ticks = (quint64(high) << 32) | low;
    // Counts above the qint64 maximum would turn negative when cast, so they get the no-date
    // record instead.
    if (ticks > quint64(std::numeric_limits<qint64>::max())) {
        record.date = QDate();
        record.time = -1;
        return;
    }
    // 10,000 ticks make one millisecond; ticks before 1970 become negative milliseconds, which
    // setLocalTime floors.
    setLocalTime(record, (qint64(ticks) - ticksTo1970) / 10000);
}

void unixTimeToLocal(FileRecord &record, qint64 seconds)
{
    // Beyond a few hundred million years no calendar date is meant.
    constexpr qint64 farthest = qint64(1) << 43;
    // 2^43 seconds times 1000 stays far below the qint64 limit, so the multiplication below cannot
    // overflow.
    if (seconds > farthest || seconds < -farthest) {
        record.date = QDate();
        record.time = -1;
        return;
    }
    setLocalTime(record, seconds * 1000);
}
