#pragma once

#include "catalog/fileTypes/fileTypeTable.h"
#include "readers/readerContract.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QIODevice;

// What a reader of descriptions made of one file: its result, its log lines,
// and the record's extra information and comment.
struct Description
{
    ExtractResult result;
    QStringList lines;
    QString extraInfo;
    QString comment;
};

// Runs the reader of `type` over `bytes` (or an open device) recorded as the file "/d/<name>".
Description describe(FileTypeId type, const QByteArray &bytes, const QString &name);
Description describeDevice(FileTypeId type, QIODevice &device, const QString &name,
                           const ExtractionSettings &settings = {});
// Test checks over `describe`: the file is described as `extraInfo` with nothing logged,
// or it is corrupt, logs only `corruptLine` and is described as nothing.
void checkDescribed(FileTypeId type, const QByteArray &bytes, const QString &name, const QString &extraInfo);
void checkCorrupt(FileTypeId type, const QByteArray &bytes, const QString &name, const QString &corruptLine);

// Every length from 0 to 64, then every `step`th, below the size of `bytes`.
QList<int> cutLengths(const QByteArray &bytes, int step);
