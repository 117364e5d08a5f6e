#pragma once

// What the tests that drive the indexing window over folders standing in for
// disks share: a clean start, files on the stand-in disk, the folder chooser
// answered, and what the catalogue holds afterwards.

#include "../catalog/catalogBuilder.h"
#include "catalog/optionValues.h"
#include "catalog/programCatalogue.h"
#include "privateSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QtTest>

// No settings file, an empty catalogue, and the indexing options at their defaults.
inline void resetIndexing()
{
    removeSettingsFile();
    catalogBuilder::resetWithSmallCapacities();
    EjectAfterIndexing = false;
    volumeLabelMode = 0;
    Extract_opt = 0;
    indexStartDir.clear();
}

// A file of `size` bytes, its folders made as needed.
inline void writeFile(const QString &path, int size)
{
    QVERIFY(QDir(QFileInfo(path).path()).mkpath(QStringLiteral(".")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// Answers the folder chooser with `folder` as soon as it is up.
inline void answerFolderChooser(QObject *context, const QString &folder)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, folder] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            poll->stop();
            dialog->setDirectory(folder);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    poll->start(10);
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
