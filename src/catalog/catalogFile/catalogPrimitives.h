#pragma once

#include "catalog/catalogFile/byteStreams.h"

#include <QDate>

// Little-endian fields of catalogue files, shared with the archive and sound
// readers. Integer reads yield all one bits once the stream has failed; test
// the stream's failed() after a group of reads.
quint16 readWordLE(InputStream &in);
quint64 readInt64LE(InputStream &in);

// Long form: a plain u32. Short form (older catalogues): one word whose bit 15
// becomes bit 31 of the result, the mark of an archive member.
quint32 readCatalogInt(InputStream &in, bool shortForm);

// A whole text line without its line feed; false on failure.
[[nodiscard]] bool readCatalogLine(InputStream &in, QByteArray &line);

// Writers return false on failure.
[[nodiscard]] bool writeCatalogLine(OutputStream &out, const QByteArray &line);
[[nodiscard]] bool writeWord(OutputStream &out, quint16 value);
[[nodiscard]] bool writeInt32(OutputStream &out, quint32 value);
[[nodiscard]] bool writeInt64(OutputStream &out, quint64 value);

// MS-DOS date and time words; a combination that is not a calendar date gives
// a null date, one that is not a time of day gives -1.
QDate dosDateToDate(quint16 word);
qint32 dosTimeToTime(quint16 word);
