#pragma once

// What tests that index folders standing in for disks share, with or without
// a window: files on the stand-in disk, and what the catalogue holds afterwards.

#include "catalog/store/catalogStore.h"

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
inline QString storedPath(const Catalogue &shown, const FileRecord &record)
{
    return (record.subdir == 0 ? QString() : shown.subdirPathOf(record.subdir)) + QLatin1Char('/')
        + shown.texts.name(record);
}

// The files of the catalogue, as folder and name, in catalogue order.
inline QStringList storedFiles(const Catalogue &shown)
{
    QStringList files;
    for (quint32 i = 0; i < shown.fileRecordCount; ++i) {
        const FileRecord &record = shown.fileRecords[i];
        if (!record.isPlaceholder())
            files << storedPath(shown, record);
    }
    return files;
}

// The folders of the catalogue, in catalogue order.
inline QStringList storedDirs(const Catalogue &shown)
{
    QStringList dirs;
    for (quint32 i = 1; i < shown.subdirCount; ++i)
        dirs << shown.subdirPathOf(i);
    return dirs;
}

// For comparing what was indexed regardless of the order of the walk.
inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
