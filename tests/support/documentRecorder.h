#pragma once

#include "catalog/document/catalogueDocument.h"

#include <QList>
#include <QStringList>

// Follows a catalogue through a document of its own and writes down what the
// document tells its views.
class DocumentRecorder
{
public:
    explicit DocumentRecorder(Catalogue &catalogue);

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
