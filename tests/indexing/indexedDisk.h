#pragma once

// What tests that index folders standing in for disks share, with or without
// a window: files on the stand-in disk, and what the catalogue holds afterwards.

#include "catalog/store/programCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// A file of `size` bytes, its folders made as needed.
inline void writeFile(const QString &path, int size)
{
    QVERIFY(QDir(QFileInfo(path).path()).mkpath(QStringLiteral(".")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// A file's folder and name on its disk.
inline QString storedPath(const FileRecord &record)
{
    return (record.subdir == 0 ? QString() : catalogue.subdirPathOf(record.subdir)) + QLatin1Char('/')
        + catalogue.texts.name(record);
}

// The files of the catalogue, as folder and name, in catalogue order.
inline QStringList storedFiles()
{
    QStringList files;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        const FileRecord &record = catalogue.fileRecords[i];
        if (!record.isPlaceholder())
            files << storedPath(record);
    }
    return files;
}

// The folders of the catalogue, in catalogue order.
inline QStringList storedDirs()
{
    QStringList dirs;
    for (quint32 i = 1; i < catalogue.subdirCount; ++i)
        dirs << catalogue.subdirPathOf(i);
    return dirs;
}

// For comparing what was indexed regardless of the order of the walk.
inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
