#pragma once

#include <QString>

#include <array>

// A sort field as offered in the custom sort dialog: its translated name and
// the sort key code it stands for.
struct SortFieldName
{
    QString name;
    int key;
};

constexpr int sortFieldCount = 12;

extern std::array<SortFieldName, sortFieldCount> fieldNames;

// Fills fieldNames in the current language; called once at start.
void initFieldNames();
