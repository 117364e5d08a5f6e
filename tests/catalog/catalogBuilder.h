#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct Catalogue;
struct FileRecord;
struct ShownMessage;

// Builds a catalogue in memory the way the indexer appends records.
namespace catalogBuilder {

// Default options with small array capacities, so loads stay small; no catalogue open.
void resetWithSmallCapacities();

// Clears the store and opens an empty catalogue with these capacities.
void start(quint32 files = 200, quint32 subdirs = 50, quint32 disks = 10);

// Opens a volume (record, volume placeholder) and returns its number; the
// volume counts once endVolume() runs.
quint32 beginVolume(const QString &name, const QDate &indexed = QDate(2020, 1, 1), quint64 diskSize = 1000000,
                    quint64 bytesFree = 5000);
// Adds a directory of the open volume and its placeholder; returns the subdirectory number.
quint32 addDirectory(const QString &path);
// Appends a file of the open volume; returns its record number.
quint32 addFile(const QString &name, quint32 subdir = 0, quint64 size = 100);
quint32 addMember(const QString &name, quint32 archiveRecord);
void endVolume();
// Saves what was built to the path and clears the store, as a catalogue closed
// after saving; returns the path written, empty when saving failed.
QString saveAndClear(const QString &path);

} // namespace catalogBuilder

inline QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Empty when every record, volume and subdirectory fits the catalogue's
// invariants; otherwise says what is wrong.
QString consistencyProblem(const Catalogue &shown);
// Of the program's catalogue.
QString consistencyProblem();
// Only the bounds: no number read from a file may point outside the arrays.
QString boundsProblem();

// Every record, volume and subdirectory as text, for comparing whole catalogues;
// of the store, or of the catalogue a document holds.
QStringList describeCatalogue();
QStringList describeCatalogue(const Catalogue &shown);
QString describeRecord(quint32 index);
QString describeRecord(const Catalogue &shown, quint32 index);

// "comment|category|extra" of a record; empty parts where it has none.
QString recordTexts(const Catalogue &shown, const FileRecord &record);
// Of a record of the program's catalogue.
QString recordTexts(const FileRecord &record);
// Gives a record these texts and their flags; an empty one is left as it is.
void setRecordTexts(FileRecord &record, const QString &comment, const QString &category = {},
                    const QString &extra = {});

// Latin-1 literals as a string list.
QStringList names(std::initializer_list<const char *> texts);

// The selection list as a list, set from one, and the names it shows; of the
// store, or of the catalogue a document holds.
QList<quint32> selection();
QList<quint32> selection(const Catalogue &shown);
void setSelection(const QList<quint32> &entries);
QStringList selectedNames();
QStringList selectedNames(const Catalogue &shown);

QString messageList(const QList<ShownMessage> &messages);
bool hasMessage(const QList<ShownMessage> &messages, const QString &title, const QString &text);
