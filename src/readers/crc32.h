#pragma once

#include <QtGlobal>

// The CRC-32 of ZIP, ARJ and RAR headers (zlib's).
quint32 crc32Of(const char *data, qint64 size);
