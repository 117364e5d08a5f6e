#pragma once

#include <QObject>

class CatalogueDocument;
class QLabel;
class QStatusBar;
struct Catalogue;

// The status bar's four labels, left to right: the catalogue's state, its
// name, its counts and the counts of the selection with the page shown.
// Their object names are those of the texts they hold ("stateLabel",
// "databaseNameLabel", "databaseCountsLabel", "selectionCountsLabel").
class StatusTexts : public QObject
{
    Q_OBJECT

public:
    // Adds the labels to `bar`; they tell of `document`'s catalogue.
    StatusTexts(QStatusBar *bar, const CatalogueDocument &document, QObject *parent);

    // Where a load shows its progress.
    QLabel &stateLabel() const { return *stateText; }

    void showNoDatabaseStatus();
    void showModifiedState(bool modified);
    // The catalogue and the page of its selection shown, records `first` up to `end`.
    void showPageStatus(quint32 first, quint32 end);
    // The width the labels take with the texts of a catalogue of millions of files.
    int widthForLargeCatalogue() const;

private:
    void showDatabaseName();
    QString countsStatusText(quint64 files, quint64 directories, quint64 disks) const;
    QString selectionStatusText(quint64 selected, quint64 first, quint64 last) const;

    const CatalogueDocument &document;
    const Catalogue &catalogue;
    QStatusBar *statusBar;
    QLabel *stateText = nullptr;
    QLabel *databaseNameText = nullptr;
    QLabel *databaseCountsText = nullptr;
    QLabel *selectionCountsText = nullptr;
};
