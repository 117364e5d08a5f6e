#pragma once

#include <QByteArray>
#include <QString>

struct FileRecord;

// Texts taken from files on their way into records.

// Squeezes white space and drops control bytes: leading spaces and
// separators vanish, a line break between words becomes one space, runs of
// spaces keep at most two. Well-formed UTF-8 sequences are kept whole; other
// bytes are classed as printable (0x21-0x7E, 0x80-0xAF, 0xE0-0xFE), space or
// separator.
QByteArray squeezeWhitespace(const QByteArray &text);

// The text without trailing spaces.
QByteArray trimTrailingSpaces(const QByteArray &text);

// At most `bytes` bytes, never cutting a UTF-8 sequence apart.
QByteArray cutAtCharacter(const QByteArray &text, int bytes);

// Cut at `length` when above 0, then at the first LF and the first CR; 0xFF
// bytes become spaces.
QByteArray cleanCLine(const QByteArray &text, int length);

// Truncated at `length` when above 0 and at the first LF and CR that are not
// the first character; U+00FF becomes a space.
void cleanLine(QString &text, int length);

// The part after the last "/" or "\" of a member name.
QByteArray memberBaseName(const QByteArray &name);
void stripMemberPath(QString &name);

// Every %1 filled with the directory and every %2 with the file name, in one pass.
QString dirNameArg(const QString &format, const QString &directory, const QString &fileName);

// "256", "64K", "16M": the number of colours of a bit depth.
QString colourCountText(int bits);

// A Windows FILETIME (100 ns ticks since 1601 UTC) as the record's local date and time.
void fileTimeToLocal(FileRecord &record, quint32 low, quint32 high);
// A Unix time (seconds since 1970 UTC) as the record's local date and time.
void unixTimeToLocal(FileRecord &record, qint64 seconds);
