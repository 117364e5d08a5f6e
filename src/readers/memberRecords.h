#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

struct ExtractionContext;

// How a format stores a member's name.
enum class MemberNameForm { PathBytes, PlainBytes, Latin1Bytes, RarBytes };

// Appends a member of archive `archive` after the name rules; false when the
// catalogue could not grow (the user is told "Out of memory in " and the
// lister's name, the walk stops: return OutOfMemory).
[[nodiscard]] bool addMemberRecord(ExtractionContext &context, const char *lister, quint32 archive,
                                   const QByteArray &name, MemberNameForm form, quint64 size, const QDate &date,
                                   qint32 time);

// The same for a name held as text (UTF-16 in the archive): the path goes only
// when a separator follows the first character, and the text is cut at a line end.
[[nodiscard]] bool addMemberRecord(ExtractionContext &context, const char *lister, quint32 archive, QString name,
                                   quint64 size, const QDate &date, qint32 time);
