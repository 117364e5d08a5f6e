#pragma once

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/store/catalogueEvents.h"

#include <QObject>
#include <QString>

struct Catalogue;

// The catalogue the user works on as a document: its file name, whether it
// holds unsaved changes, and opening, saving and closing it. Everything that
// happens to the catalogue reaches the views as this document's signals,
// sent from one place for each outcome.
class CatalogueDocument : public QObject, private CatalogueEvents
{
    Q_OBJECT

public:
    // Follows `followed`, which outlives it, until destroyed.
    explicit CatalogueDocument(Catalogue &followed, QObject *parent = nullptr);
    ~CatalogueDocument() override;

    // The file the catalogue was loaded from or last saved to; empty for none.
    const QString &name() const { return fileName; }
    bool isModified() const;

    // Loads `path`, replacing the catalogue or merging into it as the user
    // chooses; on success every record is selected and the catalogue takes
    // the file's name. Questions and errors go to the user over `parent`.
    // False when nothing was loaded.
    bool open(QObject *parent, const QString &path, const LoadProgress &progress = {});
    // Saves to `path` (".dir" added when it lacks it), which becomes the
    // name. An empty catalogue is not saved. A failed save changes nothing.
    bool save(QObject *parent, const QString &path);
    // Empties the catalogue, unsaved changes and all; it has no name then.
    void close();

signals:
    void modifiedChanged(bool modified);
    void nameChanged(const QString &name);
    // The record arrays change next: views must not read them until told
    // that they were replaced.
    void aboutToReplaceRecords();
    // A load (done or failed) or a close replaced the records: views show
    // them afresh from the first; newCatalogue when the catalogue is another
    // one now rather than the old one with more volumes.
    void recordsReplaced(bool newCatalogue);
    // A save cleared the marks of edited texts: views show the records again where they are.
    void editMarksCleared();
    void volumesChanged();
    // A long step (a sort, a query) runs until busyChanged(false).
    void busyChanged(bool busy);
    // A query replaced the selection: views lay it out afresh, while a
    // selection made otherwise (show all, invert) keeps their layout.
    void selectionQueried();

private:
    void setName(const QString &name);

    void noteModified(bool modified) override;
    void noteRecordsChanging(bool newCatalogue) override;
    void noteVolumesChanged() override;
    void noteBusy(bool busy) override;
    void noteSelectionQueried() override;

    Catalogue &shown;
    QString fileName;
    // Set while a load runs, once the reader has begun to change the records.
    bool recordsChanging = false;
    bool replacingCatalogue = false;
};
