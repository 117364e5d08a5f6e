#pragma once

#include <QByteArray>

#include <optional>

class InputStream;

// Little- and big-endian fields of the files the readers describe. The end of
// the data is reported as no value, never read as a byte of -1.
std::optional<quint32> readInt32LE(InputStream &in);
std::optional<quint32> readInt32BE(InputStream &in);
std::optional<quint16> readInt16LE(InputStream &in);

// Bytes up to a NUL (which ends but does not belong to the text), at most n - 1
// of them; no value at the end of the data with nothing read.
std::optional<QByteArray> readZString(InputStream &in, int n);

// At most n - 1 bytes up to a line end; the byte after the line end is
// swallowed too when it is CR or LF (CR LF, LF CR, or an empty line that
// follows); no value at the end of the data with nothing read.
std::optional<QByteArray> readTextLine(InputStream &in, int n);

// Moves to `position` when it lies within the data (its end included); false otherwise.
[[nodiscard]] bool seekWithin(InputStream &in, qint64 position);
