#pragma once

#include <QString>

// The text with every control character (line breaks among them) made a
// space: each stored text is one line of the catalogue file, and one line of
// a table cell.
QString oneLine(QString text);
