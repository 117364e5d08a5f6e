#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// One indexed volume.
struct VolumeRecord
{
    quint64 diskSize = 0;
    quint64 bytesFree = 0;
    QString name;
    quint32 files = 0;
    quint32 subdirs = 0;
    QDate dateIndexed;
    quint32 firstFile = 0; // record number of the volume placeholder; rebuilt on load, never stored
};
