#pragma once

#include "indexing/diskIndexer.h"

#include <QString>

// What an indexing window leaves for the next one opened in the same run.
struct IndexWindowMemory
{
    QString startDirectory;
    LabelPolicy labelPolicy = LabelPolicy::TrueLabel;
};
