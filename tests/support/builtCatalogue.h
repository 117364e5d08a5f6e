#pragma once

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/catalogHost.h"
#include "catalog/store/catalogStore.h"
#include "document/catalogueDocument.h"

#include <QTemporaryDir>

// Opens the records a test built in `document`, as the user opens a catalogue
// file, and empties `built`: from then on the test reads them from the
// document. The file, named `name`, stays for the test's life. Nothing is
// opened when nothing was built.
inline bool openBuilt(CatalogueDocument &document, Catalogue &built, const QString &name = QStringLiteral("built"))
{
    if (built.volumeCount == 0)
        return true;
    static QTemporaryDir folder;
    QString path = folder.filePath(name + QStringLiteral(".dir"));
    // Written quietly: the test's host hears only of the open.
    CatalogHost &testHost = catalogHost();
    setCatalogHost(nullptr);
    const bool written = writeCatalog(built, nullptr, path);
    setCatalogHost(&testHost);
    if (!written || !document.open(nullptr, path))
        return false;
    clearDatabase(built);
    return true;
}

// A document that starts with the records a test built.
class BuiltDocument : public CatalogueDocument
{
public:
    explicit BuiltDocument(Catalogue &built) { openBuilt(*this, built); }
};
