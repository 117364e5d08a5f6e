#pragma once

#include "indexing/diskIndexer.h"
#include "indexing/indexTimeFilterLists.h"

#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

// The index-time filters from a settings file in the program's own format
// (a copy of Brenmor/Kestrava.conf will do): the indexing window's switch
// "IndexTimeFiltering" of [Options] and the lists and switches of its group.
// False when the file cannot be read.
inline bool readFilterSettingsFile(const QString &path, IndexRequest &request)
{
    if (!QFileInfo(path).isReadable())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(QStringLiteral("Options"));
    request.filtering = settings.value(QStringLiteral("IndexTimeFiltering"), false).toBool();
    settings.beginGroup(QStringLiteral("IndexTimeFiltering"));
    request.filters = readIndexTimeFilterSettings(settings);
    return settings.status() == QSettings::NoError;
}

// The four counts the indexing window logs at the end of a disk.
inline void printFilterCounts(QTextStream &out, bool filtering, const FilterCounts &counts)
{
    out << "index-time filters " << (filtering ? "on" : "off") << ": " << counts.filesSkipped << " files skipped, "
        << counts.filesKeptByInclude << " kept by include, " << counts.dirsSkipped << " directories skipped, "
        << counts.dirsKeptByInclude << " kept by include\n";
}
