#pragma once

#include <QString>
#include <QStringList>

// The libraries this build uses, each as one section of the licence list:
// its name linked to its home page, its version and its licence.
struct LicensedPackage
{
    QString name;
    QString homePage;
    QString version;
    QString licence; // HTML
};
QList<LicensedPackage> licensedPackages();

// The HTML blocks of the licence list, heading first.
QStringList licenceListBlocks(const QList<LicensedPackage> &packages);
