#pragma once

#include <QString>

constexpr int id3GenreCount = 148;

// The name of an ID3 genre number; empty for a number outside the list.
QString id3GenreName(int number);
