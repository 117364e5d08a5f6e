/*
 * Connects a handler to each listed signal of the recorder's own document; every handler appends
 * the signal's name to signalNames, and those with an argument or a count also store the flag or
 * raise the matching counter. A test reads the order from signalNames and the details from the
 * other members, and calls clear to watch only what comes after.
 */
#include "documentRecorder.h"

#include <utility>

DocumentRecorder::DocumentRecorder()
{
    // The document is also the context of every connection, so the handlers run in its thread and
    // are cut off when it is destroyed together with the recorder.
    const CatalogueDocument *followed = &document;
    QObject::connect(followed, &CatalogueDocument::modifiedChanged, followed, [this](bool modified) {
        signalNames << QStringLiteral("modifiedChanged");
        modifiedCalls << modified;
    });
    QObject::connect(followed, &CatalogueDocument::nameChanged, followed,
                     [this] { signalNames << QStringLiteral("nameChanged"); });
    QObject::connect(followed, &CatalogueDocument::aboutToReplaceRecords, followed, [this] {
        signalNames << QStringLiteral("aboutToReplaceRecords");
        ++detachCount;
    });
    QObject::connect(followed, &CatalogueDocument::recordsReplaced, followed, [this](bool newCatalogue) {
        signalNames << QStringLiteral("recordsReplaced");
        replacements << newCatalogue;
    });
    QObject::connect(followed, &CatalogueDocument::editMarksCleared, followed, [this] {
        signalNames << QStringLiteral("editMarksCleared");
        ++editMarksClearings;
    });
    QObject::connect(followed, &CatalogueDocument::volumesChanged, followed, [this] {
        signalNames << QStringLiteral("volumesChanged");
        ++volumeChanges;
    });
    QObject::connect(followed, &CatalogueDocument::busyChanged, followed, [this](bool busy) {
        signalNames << QStringLiteral("busyChanged");
        busyCalls << busy;
    });
    // Signals without arguments need only their name written down, so they are paired with it here
    // and share one kind of handler.
    const std::pair<void (CatalogueDocument::*)(), const char *> plain[] = {
        {&CatalogueDocument::selectionChanged, "selectionChanged"},
        {&CatalogueDocument::selectionSorted, "selectionSorted"},
        {&CatalogueDocument::sortProgramUsed, "sortProgramUsed"},
        {&CatalogueDocument::textsEdited, "textsEdited"},
        {&CatalogueDocument::recordsKept, "recordsKept"},
    };
    // The name is copied into an init-capture because a structured binding can't be captured by
    // name in C++17; it points to a string literal, so it stays valid.
    for (const auto &[signal, name] : plain)
        QObject::connect(followed, signal, followed, [this, name = name] { signalNames << QString::fromLatin1(name); });
}

// Clearing leaves every connection in place, so recording carries on from an empty state.
void DocumentRecorder::clear()
{
    signalNames.clear();
    modifiedCalls.clear();
    replacements.clear();
    detachCount = 0;
    editMarksClearings = 0;
    volumeChanges = 0;
    busyCalls.clear();
}
