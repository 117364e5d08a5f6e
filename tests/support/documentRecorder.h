#pragma once

#include "document/catalogueDocument.h"

#include <QList>
#include <QStringList>

// A document, with what it tells its views written down.
class DocumentRecorder
{
public:
    DocumentRecorder();

    void clear();

    CatalogueDocument document;
    QStringList signalNames;     // every signal, in order
    QList<bool> modifiedCalls;   // modifiedChanged's flags
    QList<bool> replacements;    // recordsReplaced's newCatalogue flags
    int detachCount = 0;         // aboutToReplaceRecords
    int editMarksClearings = 0;
    int volumeChanges = 0;
    QList<bool> busyCalls;
};
