#pragma once

#include "readers/readerContract.h"

#include <QByteArray>
#include <QString>

// Runs `reader` over bytes held in memory as the dispatcher runs it over a
// file: the file `name` has just been recorded as the first file of a fresh
// catalogue's first volume (its record number is returned), in directory "/d/".
// `reopen` gives the file of the same name on the next disk of a spanned set.
struct ReaderRun
{
    ExtractResult result;
    quint32 record;
};
ReaderRun runReader(ExtractionContext &context, FileInfoReader reader, const QByteArray &bytes, const QString &name,
                    int flags = 7, const std::function<std::unique_ptr<QIODevice>()> &reopen = {});
