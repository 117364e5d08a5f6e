#pragma once

#include <QString>

// A byte count as shown in the tables: mode 0 bytes, 1 decimal units, 2 units of 1024.
QString formatSize(quint64 bytes, int mode);
