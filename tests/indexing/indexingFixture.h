#pragma once

// What the tests that drive the indexing windows over folders standing in for
// disks share besides the disks themselves: a clean start and the folder
// chooser answered.

#include "../catalog/catalogBuilder.h"
#include "indexedDisk.h"
#include "privateSettings.h"
#include "widgets/guiOptions.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

// No settings file, an empty catalogue, and the indexing options at their defaults.
inline void resetIndexing()
{
    removeSettingsFile();
    catalogBuilder::resetWithSmallCapacities();
    EjectAfterIndexing = false;
    Extract_opt = 0;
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
