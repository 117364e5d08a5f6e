#pragma once

#include "catalog/optionValues.h"
#include "indexing/indexTimeFilterLists.h"
#include "indexing/indexTimeFilterRules.h"

#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

// The index-time filters from a settings file in the program's own format
// (a copy of Brenmor/Kestrava.conf will do): the indexing window's switch
// "IndexTimeFiltering" of [Options] and the lists and switches of its group.
inline bool readFilterSettingsFile(const QString &path)
{
    if (!QFileInfo(path).isReadable())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(QStringLiteral("Options"));
    IndexTimeFiltering = settings.value(QStringLiteral("IndexTimeFiltering"), false).toBool();
    settings.beginGroup(QStringLiteral("IndexTimeFiltering"));
    readIndexTimeFilterSettings(settings);
    return settings.status() == QSettings::NoError;
}

// The four counts the indexing window logs at the end of a disk.
inline void printFilterCounts(QTextStream &out, const IndexTimeFilterRules &rules, quint32 dirsSkipped)
{
    out << "index-time filters " << (IndexTimeFiltering ? "on" : "off") << ": " << rules.filesSkipped
        << " files skipped, " << rules.filesKeptByInclude << " kept by include, " << dirsSkipped
        << " directories skipped, " << rules.dirsKeptByInclude << " kept by include\n";
}
