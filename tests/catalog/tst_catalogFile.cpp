/*
 * Tests the catalogue file's save and load paths end to end. Catalogues are built in memory with
 * catalogBuilder or written byte by byte with CatalogFileWriter, saved with writeCatalog and
 * loaded with readCatalog, then compared as describeCatalogue text, as saved bytes and as the
 * messages LabelHost records. init resets the options and the store and gives each test a fresh
 * temporary folder and an EventsRecorder on the program's catalogue; cleanup reopens that folder,
 * drops the memory override and clears the catalogue. The threaded tests fix the ideal thread
 * count at 8, compare loads on budgets of one and several threads against the entry-by-entry
 * reader, and restore the count and Max_threads when they end.
 */
#include "byteView.h"
#include "catalog/catalogFile/catalogEntries.h"
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/catalogFile/entryBatch.h"
#include "catalog/catalogFile/subdirBatch.h"
#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/packedTexts.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/store/textStore.h"
#include "catalog/threads/threadBudget.h"
#include "catalogBuilder.h"
#include "catalogFileWriter.h"
#include "catalogTestHost.h"
#include "eventsRecorder.h"
#include "fileBytes.h"
#include "fileSizeLimit.h"
#include "ordinaryUser.h"
#include "specialFiles.h"
#include "platform/availableMemory.h"
#include "watchedFifo.h"

#include <QBuffer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <random>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Record = CatalogFileWriter::Record;

// Title of every error message the checks look for.
const QString errorTitle = QStringLiteral("Error");
// The loader appends three numbers to this prefix; the truncation tests compare the whole text, as
// in "Error reading database, nv, ns, nf = 1, 2, 3".
const QString readErrorPrefix = QStringLiteral("Error reading database, nv, ns, nf = ");

// One volume with a directory, a commented file, a file with a category and
// an empty extra information but no name flag, and an archive member.
void buildSample()
{
    using namespace catalogBuilder;
    // Default capacities of 200 files, 50 directories and 10 volumes. Record 0 is the volume's own
    // record.
    start();
    // Disk size and free bytes both exceed 32 bits, so both u64 fields must carry their high
    // halves.
    beginVolume(QStringLiteral("Vol1"), QDate(2021, 3, 4), 5000000000ull, 123456789012ull);
    // The volume record gets a comment of its own, which sampleBytes expects as a comment line
    // after its fixed fields.
    catalogue.fileRecords[0].flags |= FileRecord::hasComment;
    catalogue.texts.setText(catalogue.fileRecords[0], RecordText::comment, QStringLiteral("vol comment"));
    const quint32 dir = addDirectory(QStringLiteral("docs/letters"));
    // 4294967301 is 2^32 + 5, so a size cut to 32 bits would be saved as 5.
    const quint32 a = addFile(QStringLiteral("a.txt"), dir, 4294967301ull);
    catalogue.fileRecords[a].date = QDate(2020, 2, 29);
    // 13:14:15.678 in milliseconds: ((13*60+14)*60+15)*1000+678 = 47655678.
    catalogue.fileRecords[a].time = ((13 * 60 + 14) * 60 + 15) * 1000 + 678;
    catalogue.fileRecords[a].flags |= FileRecord::hasComment;
    catalogue.texts.setText(catalogue.fileRecords[a], RecordText::comment, QStringLiteral("hello"));
    // b goes to the root, subdirectory 0, and is record 3 after the directory placeholder and a.
    const quint32 b = addFile(QStringLiteral("b.bin"));
    // The flags are replaced, not added to: no name flag, and an extra information flag with an
    // empty text. sampleBytes still expects the name flag and an empty extra line.
    catalogue.fileRecords[b].flags = FileRecord::hasCategory | FileRecord::hasExtraInfo;
    catalogue.texts.setText(catalogue.fileRecords[b], RecordText::category, QStringLiteral("Cat"));
    // A null date and no valid time; sampleBytes expects day 0 and -3661001 for them.
    catalogue.fileRecords[b].date = QDate();
    catalogue.fileRecords[b].time = -1;
    // The member is record 4 and keeps addMember's date and time, which sampleBytes gives as
    // 2019-05-06 and 37230000 ms (10:20:30).
    addMember(QStringLiteral("m.doc"), b);
    endVolume();
}

// The sample as it must be laid out in the file.
QByteArray sampleBytes()
{
    CatalogFileWriter w;
    // Counts: one volume, two directories (the root and docs/letters) and five records. The volume
    // claims two files, a and b, and one directory.
    w.currentHeader(1, 2, 5)
        .currentVolume("Vol1", 5000000000ull, 123456789012ull, 2, 1, QDate(2021, 3, 4))
        .currentSubdir(0, "Root")
        .currentSubdir(0, "docs/letters");
    // The volume placeholder (flags 0x0C) also gets the comment flag 0x01 and its line.
    Record volume = placeholderEntry(0);
    volume.flags |= 0x01;
    volume.comment = "vol comment";
    Record a = fileEntry("a.txt", 0, 1);
    a.flags |= 0x01;
    a.comment = "hello";
    a.size = 4294967301ull;
    a.julianDay = quint32(QDate(2020, 2, 29).toJulianDay());
    a.time = ((13 * 60 + 14) * 60 + 15) * 1000 + 678;
    Record b = fileEntry("b.bin");
    b.flags = 0x02 | 0x20 | 0x08; // the name flag is always written
    b.size = 100;
    b.julianDay = 0;
    // -3661001 is -(3600000 + 60000 + 1000 + 1): -1 hour, -1 minute, -1 second and -1 millisecond.
    b.time = -3661001; // every part of an invalid time counts as -1
    b.category = "Cat";
    // The member's link to record 3 (b) travels in the subdirectory field, with flag 0x10.
    Record member = memberEntry("m.doc", 0, 3);
    member.size = 100;
    member.julianDay = quint32(QDate(2019, 5, 6).toJulianDay());
    member.time = 37230000;
    // Records in file order: volume, directory placeholder, a, b, then the member.
    w.currentRecord(volume).currentRecord(placeholderEntry(0, 1)).currentRecord(a).currentRecord(b);
    w.currentRecord(member);
    return w.bytes();
}

// Two volumes; record 2 is the file whose texts the round-trip tests change.
void buildTwoVolumes()
{
    using namespace catalogBuilder;
    // Records: 0 volume One, 1 placeholder of d1, 2 f1.txt, 3 g.txt, 4 volume Two, 5 placeholder
    // of d2, 6 h.txt.
    start();
    beginVolume(QStringLiteral("One"));
    const quint32 d1 = addDirectory(QStringLiteral("d1"));
    addFile(QStringLiteral("f1.txt"), d1);
    addFile(QStringLiteral("g.txt"), d1);
    endVolume();
    beginVolume(QStringLiteral("Two"), QDate(2021, 1, 1));
    addFile(QStringLiteral("h.txt"), addDirectory(QStringLiteral("d2")));
    endVolume();
}

// Which text setText changes; the data rows carry these values as ints.
enum TextField { Name, Comment, Category, ExtraInfo, VolumeName, SubdirPath };

// Paths are stored one after another: a changed one means storing them all again.
void setSubdirPath(quint32 subdir, const QString &path)
{
    // Every path is read before the packed store is cleared, because subdirPathOf reads from that
    // store.
    QStringList paths;
    for (quint32 j = 0; j < catalogue.subdirCount; ++j)
        paths << (j == subdir ? path : catalogue.subdirPathOf(j));
    catalogue.subdirPaths.clear();
    for (const QString &each : paths)
        catalogue.subdirPaths.append(each);
}

// Always changes record 2, volume 0's name or subdirectory 1's path. Each of the three record
// texts also sets its flag, so the writer emits the line even for an empty text; the name needs no
// flag, because the writer always writes it.
void setText(int field, const QString &text)
{
    FileRecord &record = catalogue.fileRecords[2];
    switch (field) {
    case Name:
        catalogue.texts.setName(record, text);
        break;
    case Comment:
        catalogue.texts.setText(record, RecordText::comment, text);
        record.flags |= FileRecord::hasComment;
        break;
    case Category:
        catalogue.texts.setText(record, RecordText::category, text);
        record.flags |= FileRecord::hasCategory;
        break;
    case ExtraInfo:
        catalogue.texts.setText(record, RecordText::extraInfo, text);
        record.flags |= FileRecord::hasExtraInfo;
        break;
    case VolumeName:
        catalogue.volumeRecords[0].name = text;
        break;
    case SubdirPath:
        setSubdirPath(1, text);
        break;
    }
}

// The catalogue a merge goes into: one volume, one directory, three records.
void buildMergeTarget()
{
    using namespace catalogBuilder;
    // Records: volume Mem, the placeholder of m, and mem.txt. Directories: the root and m.
    start();
    beginVolume(QStringLiteral("Mem"));
    addFile(QStringLiteral("mem.txt"), addDirectory(QStringLiteral("m")));
    endVolume();
}

// One volume "Disk" with the root and a directory "d", then the records.
QByteArray oneVolumeFile(const QList<Record> &records, const QByteArray &version = "9.3")
{
    // One volume, two directories (Root and d) and as many records as given. The volume's own
    // counts stay at one file and one directory whatever the records hold.
    CatalogFileWriter w;
    w.currentHeader(1, 2, quint32(records.size()), version)
        .currentVolume("Disk", 1000, 10, 1, 1, QDate(2020, 1, 1))
        .currentSubdir(0, "Root")
        .currentSubdir(0, "d");
    for (const Record &record : records)
        w.currentRecord(record, version.startsWith('1'));
    return w.bytes();
}

// Volumes "One" and "Two", directories "d1" on the first and "d2" on the second.
QByteArray twoVolumeFile(const QList<Record> &records)
{
    CatalogFileWriter w;
    // Directory 1 is on volume 0 and directory 2 on volume 1, so a record can name a directory of
    // the other volume.
    w.currentHeader(2, 3, quint32(records.size()))
        .currentVolume("One", 1000, 10, 1, 1, QDate(2020, 1, 1))
        .currentVolume("Two", 2000, 20, 1, 1, QDate(2020, 1, 2))
        .currentSubdir(0, "Root")
        .currentSubdir(0, "d1")
        .currentSubdir(1, "d2");
    for (const Record &record : records)
        w.currentRecord(record);
    return w.bytes();
}

// A file whose header claims other counts than the body holds.
QByteArray withCounts(quint32 volumes, quint32 subdirs, quint32 records, const QByteArray &body)
{
    // The header is the 8-byte magic line, the 4-byte "9.3" line and three 4-byte counts, 24 bytes
    // in all. Only those are replaced, so the body must have been written with the default
    // version.
    const int headerSize = 8 + 4 + 12;
    return CatalogFileWriter().currentHeader(volumes, subdirs, records).raw(body.mid(headerSize)).bytes();
}

// Worked out even when the files match (a check's message is an argument):
// one comparison of the bytes, not one call a byte.
QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    // std::mismatch over the common length. When one array is a prefix of the other, i is that
    // length and points at the first extra byte; up to 12 bytes from there are shown in hex.
    const int common = std::min(actual.size(), expected.size());
    const int i = int(std::mismatch(actual.constData(), actual.constData() + common, expected.constData()).first
                      - actual.constData());
    return QStringLiteral("sizes %1 and %2, first difference at byte %3: %4 instead of %5")
        .arg(actual.size())
        .arg(expected.size())
        .arg(i)
        .arg(QString::fromLatin1(actual.mid(i, 12).toHex(' ')), QString::fromLatin1(expected.mid(i, 12).toHex(' ')));
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, so no leftover temporary file escapes the count.
    // The list is sorted by name, as the expected lists are.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool hasMessageStarting(const QList<ShownMessage> &messages, const QString &title, const QString &start)
{
    // An empty start matches every message with this title.
    for (const ShownMessage &message : messages)
        if (message.title == title && message.text.startsWith(start))
            return true;
    return false;
}

// Offsets inside a two-volume file at which a load must fail. Filler records
// on the second volume make a file long enough that a cut in it leaves far
// less than the header's counts need.
struct TruncationSample
{
    // The whole file; the cuts below are offsets into it.
    QByteArray bytes;
    int inCounts, inFirstVolumeName, inSecondVolume, inThirdPath, inRecordFlags, inRecord1000Size,
        beforeLastLineFeed;
};

TruncationSample truncationSample(int fillers)
{
    TruncationSample sample;
    CatalogFileWriter w;
    // Six real records plus the fillers; all fillers go on volume 1, directory 2.
    w.currentHeader(2, 3, quint32(6 + fillers));
    // The header ends at 24 bytes and its counts start at 12, 16 and 20, so a cut at 18 leaves
    // half the directory count.
    sample.inCounts = w.size() - 6;
    // Two bytes into the name "One".
    sample.inFirstVolumeName = w.size() + 2;
    w.currentVolume("One", 1000, 10, 1, 1, QDate(2020, 1, 1));
    // The second volume starts here: its name line "Two\n" takes 4 bytes, and 5 more reach into
    // its disk size.
    sample.inSecondVolume = w.size() + 4 + 5;
    w.currentVolume("Two", 2000, 20, 1, 1, QDate(2020, 1, 2));
    w.currentSubdir(0, "Root").currentSubdir(0, "d1");
    // The third directory entry: its 4-byte volume number and one byte of "d2".
    sample.inThirdPath = w.size() + 5;
    w.currentSubdir(1, "d2");
    Record commented = fileEntry("f.txt", 0, 1);
    commented.flags |= 0x01;
    commented.comment = "note";
    w.currentRecord(placeholderEntry(0)).currentRecord(placeholderEntry(0, 1)).currentRecord(commented);
    // Record 3 starts here; a cut one byte in leaves half of its flags.
    sample.inRecordFlags = w.size() + 1;
    w.currentRecord(placeholderEntry(1)).currentRecord(placeholderEntry(1, 2)).currentRecord(fileEntry("g.txt", 1, 2));
    // Stays -1 without fillers, as there is then no record 1000.
    sample.inRecord1000Size = -1;
    for (int i = 6; i < 6 + fillers; ++i) {
        // Six records come before the fillers, so filler i is record i. The cut falls 2 flag bytes
        // and 3 size bytes into it.
        if (i == 1000)
            sample.inRecord1000Size = w.size() + 2 + 3;
        w.currentRecord(fileEntry("filler-" + QByteArray::number(i) + ".txt", 1, 2));
    }
    // The cut drops only the final line feed, so the last name line is left unterminated.
    sample.beforeLastLineFeed = w.size() - 1;
    sample.bytes = w.bytes();
    return sample;
}

// Each record's volume name, flags, name and texts, in order; those of volume `skipped` left out.
QStringList recordTexts(const Catalogue &store, const QString &skipped = QString())
{
    QStringList out;
    for (quint32 i = 0; i < store.fileRecordCount; ++i) {
        const FileRecord &r = store.fileRecords[i];
        if (store.volumeNameOf(r.volume) != skipped)
            out << QStringLiteral("%1 flags=%2 name=%3 comment=%4 category=%5 extra=%6")
                       .arg(store.volumeNameOf(r.volume))
                       .arg(r.flags, 0, 16)
                       .arg(store.texts.name(r), store.texts.text(r, RecordText::comment),
                            store.texts.text(r, RecordText::category), store.texts.text(r, RecordText::extraInfo));
    }
    return out;
}

// A volume of files with comments, categories and extra information (one
// empty), some not ASCII, each text padded by `filler`.
void addVolumeWithTexts(const QString &name, const QDate &indexed, const QString &filler = QString())
{
    using namespace catalogBuilder;
    // Eight files in a directory named after the volume. File 0 has the extra information flag
    // with an empty text and odd files also have categories, so several flag combinations occur.
    beginVolume(name, indexed);
    const quint32 dir = addDirectory(name + QStringLiteral("/dir"));
    for (int i = 0; i < 8; ++i) {
        // Numbered by volume name and index, so every name differs.
        FileRecord &record = catalogue.fileRecords[addFile(utf8("\xE6\x97\xA5-%1-%2").arg(name).arg(i) + filler, dir)];
        record.flags |= FileRecord::hasComment | FileRecord::hasExtraInfo;
        catalogue.texts.setText(record, RecordText::comment, utf8("note \xE2\x80\x93 %1").arg(i) + filler);
        // File 0 keeps its extra information flag with an empty text.
        catalogue.texts.setText(record, RecordText::extraInfo, i == 0 ? QString() : QStringLiteral("info") + filler);
        if (i % 2) {
            record.flags |= FileRecord::hasCategory;
            catalogue.texts.setText(record, RecordText::category, name + filler);
        }
    }
    endVolume();
}

// One volume of `files` files with texts of about 1 KB; `starts` gets
// where each record begins, and where the file ends.
QByteArray fileWithLargeTexts(const QByteArray &volume, int files, QList<int> *starts = nullptr)
{
    // files + 1 records: the volume placeholder and the files. Record numbers therefore start at 1
    // for file 0.
    CatalogFileWriter w;
    w.currentHeader(1, 2, quint32(files + 1))
        .currentVolume(volume, 1000, 10, quint32(files), 1, QDate(2022, 1, 1))
        .currentSubdir(0, "Root")
        .currentSubdir(0, "d");
    w.currentRecord(placeholderEntry(0));
    const QByteArray filler(1000, 'f');
    for (int i = 0; i < files; ++i) {
        // The start of file i, so starts[i+1] - starts[i] is that file's length; after the loop
        // the end of the data is appended.
        if (starts)
            starts->append(w.size());
        Record record = fileEntry("file-" + QByteArray::number(i) + "-\xC3\xA9" + filler, 0, 1);
        // Every file has comment and extra flags, and odd files also a category. A file with i % 3
        // == 0 keeps the extra flag with an empty line.
        record.flags |= 0x01 | 0x20 | (i % 2 ? 0x02 : 0);
        record.comment = "comment \xE2\x80\x93 " + QByteArray::number(i) + filler;
        record.category = "kind" + filler;
        record.extraInfo = i % 3 ? QByteArray("extra") + filler : QByteArray();
        w.currentRecord(record);
    }
    if (starts)
        starts->append(w.size());
    return w.bytes();
}

// A load that fails with nothing to merge into leaves no catalogue.
// A failed load without merging leaves no catalogue at all, not an empty one.
void verifyNoCatalogue()
{
    // A capacity of 0 shows that no arrays are left, not merely emptied ones.
    QCOMPARE(catalogue.volumeCount, 0u);
    QCOMPARE(catalogue.fileRecordCount, 0u);
    QCOMPARE(catalogue.realFileCount, 0u);
    QCOMPARE(catalogue.subdirCount, 0u);
    QCOMPARE(catalogue.fileCapacity(), 0u);
}

// A catalogue larger than the loader's read buffer, whose entries mix runs of
// plain ones (no texts, ASCII names) with every other kind: texts, names
// beyond ASCII, empty names, archive members and directory placeholders.
void buildAcrossBuffers()
{
    using namespace catalogBuilder;
    // Two volumes of 160000 entries each, with a new directory every 5000 entries.
    start(1000, 100, 10);
    for (int v = 0; v < 2; ++v) {
        beginVolume(QStringLiteral("Volume %1").arg(v));
        quint32 subdir = 0;
        for (int i = 0; i < 160000; ++i) {
            if (i % 5000 == 0)
                subdir = addDirectory(QStringLiteral("dir%1/sub%2").arg(v).arg(i));
            // Lengths from 0 to 40 bytes, so entries end at every place of a buffer.
            QString name = QStringLiteral("f%1_").arg(i) + QString(i % 37, QLatin1Char('x'));
            // Every 997th name gets a prefix beyond ASCII, every 1999th is emptied, and every
            // 3001st is a member of the record before it. At i = 0 all of these meet: an empty
            // name, a member whose archive is the directory placeholder just added, and a comment
            // as well (0 % 1013 == 0).
            if (i % 997 == 0)
                name = utf8("Gr\xC3\xB6\xC3\x9F" "e ") + name;
            if (i % 1999 == 0)
                name.clear();
            const quint32 record = i % 3001 == 0 ? addMember(name, quint32(catalogue.fileRecordCount - 1))
                                                 : addFile(name, subdir, quint64(i) * 7);
            // Every 1013th entry gets a comment, so runs of plain entries are about a thousand
            // long.
            if (i % 1013 == 0) {
                catalogue.texts.setText(catalogue.fileRecords[record], RecordText::comment, QStringLiteral("c%1").arg(i));
                catalogue.fileRecords[record].flags |= FileRecord::hasComment;
            }
        }
        endVolume();
    }
}

// A catalogue of several read buffers that makes finding entries in parts of
// a buffer hard: sizes whose bytes look like an entry's flags, comments longer
// than a thread's part, names beyond ASCII, or names and comments beyond ASCII
// every few entries with a few marked to be damaged in the saved bytes.
enum class Awkward { FlagLikeSizes, LongComments, WideNames, DamagedTexts, MostlyDamaged };

} // namespace

// Lets a data column carry Awkward values.
Q_DECLARE_METATYPE(Awkward)

namespace {

// Put where a name or comment starts; overwritten in the saved bytes with
// damaged UTF-8 of the same length.
const QByteArray damageMark = "\xF0\x9F\xA7\xAA";

void buildAwkward(Awkward kind)
{
    using namespace catalogBuilder;
    // Four suffixes beyond ASCII, which DamagedTexts cycles through.
    const QString wide[] = {utf8("\xC3\xA9t\xC3\xA9"), utf8("\xE4\xB8\xAD\xE6\x96\x87"), utf8("\xF0\x9F\x98\x80"),
                            utf8("\xC3\x84\xC2\xA0\xC3\xB6\xEF\xBF\xBE")};
    // As a QString, the mark is saved as the same four bytes, so damageMarks finds it in the file.
    const QString mark = QString::fromUtf8(damageMark);
    // 300000 files on one volume; odd ones go in dir, even ones in the root.
    start(1000, 100, 10);
    beginVolume(QStringLiteral("Awkward"));
    const quint32 subdir = addDirectory(QStringLiteral("dir"));
    for (int i = 0; i < 300000; ++i) {
        // Names of 2 to 35 bytes: "n", up to six digits, and up to 28 y's.
        QString name = QStringLiteral("n%1").arg(i) + QString(i % 29, QLatin1Char('y'));
        QString comment;
        if (kind == Awkward::WideNames && i % 3001 == 0)
            name += utf8("Ã©");
        // Twelve comments, at i = 0, 25000, ..., 275000, each of 700000 + i bytes.
        if (kind == Awkward::LongComments && i % 25000 == 0)
            comment = QString(700000 + i, QLatin1Char('c'));
        // Every even name is marked, so at most one undamaged entry lies between two damaged ones.
        if (kind == Awkward::MostlyDamaged && i % 2 == 0)
            name.prepend(mark);
        // Every 5th name gets a suffix and names with i % 4999 == 2500 are marked; every 7th file
        // gets a comment, and comments with i % 5003 == 2600 are marked.
        if (kind == Awkward::DamagedTexts) {
            if (i % 5 == 0)
                name += wide[(i / 5) % 4];
            if (i % 4999 == 2500)
                name.prepend(mark);
            if (i % 7 == 0 || i % 5003 == 2600)
                comment = (i % 5003 == 2600 ? mark : QString()) + QStringLiteral("about ") + wide[i % 4];
        }
        // 0x0808080808080808 shifted right by 0 to 56 bits: sizes of eight down to one 0x08 byte,
        // the longName flag's value, so size bytes can pass for flags.
        const quint64 size = kind == Awkward::FlagLikeSizes ? 0x0808080808080808u >> (8 * (i % 8)) : quint64(i);
        const quint32 record = addFile(name, i % 2 ? subdir : 0, size);
        if (!comment.isEmpty()) {
            catalogue.texts.setText(catalogue.fileRecords[record], RecordText::comment, comment);
            catalogue.fileRecords[record].flags |= FileRecord::hasComment;
        }
    }
    endVolume();
}

// Small catalogues whose runs of entries threads share out when the runs are
// cut into parts of a byte: the sample (texts, a member, placeholders), eleven
// volumes whose numbers and fields hold line feeds, names beyond ASCII with a
// few damaged in the saved bytes, and the eleven volumes merged into a catalogue.
enum class Small { Sample, LineFeedNumbers, DamagedNames, Merged };

} // namespace

// Lets a data column carry Small values.
Q_DECLARE_METATYPE(Small)

namespace {

// The last of eleven volumes is number 10, a line feed's byte, as are bytes
// of directory numbers, sizes, dates and times; every file has texts.
void buildLineFeedNumbers()
{
    using namespace catalogBuilder;
    // Room for the eleven volumes and their 44 records.
    start(200, 50, 20);
    // Five bytes of 0x0A, the line feed.
    constexpr quint64 lineFeeds = 0x0A0A0A0A0Aull;
    for (int v = 0; v < 11; ++v) {
        // For v up to 10, day 0x250A0A + v keeps 0x0A as its middle byte, and for v = 0 as its
        // lowest byte too. Free space 0x0A0A is two line feeds.
        beginVolume(QStringLiteral("Disk %1").arg(v), QDate::fromJulianDay(0x250A0A + v), lineFeeds, 0x0A0A);
        const quint32 subdir = addDirectory(QStringLiteral("dir %1").arg(v));
        for (int i = 0; i < 3; ++i) {
            // File 0 in the root, the others in the directory. Sizes of five, four and three 0x0A
            // bytes.
            const quint32 record = addFile(QStringLiteral("f%1").arg(i), i == 0 ? 0 : subdir, lineFeeds >> (8 * i));
            // 0x0A0A0A ms also holds three line feed bytes.
            catalogue.fileRecords[record].time = 0x0A0A0A;
            // Every file has a comment, files 0 and 2 a category, and file 2 extra information.
            setRecordTexts(catalogue.fileRecords[record], QStringLiteral("c%1").arg(v),
                           i == 1 ? QString() : QStringLiteral("cat"), i == 2 ? QStringLiteral("x") : QString());
        }
        endVolume();
    }
}

void buildDamagedNames()
{
    using namespace catalogBuilder;
    start();
    beginVolume(QStringLiteral("Wide"));
    const quint32 subdir = addDirectory(utf8("dÃ©jÃ "));
    for (int i = 0; i < 30; ++i) {
        QString name = QStringLiteral("n%1").arg(i) + (i % 3 == 0 ? utf8("ä¸­") : QString());
        // Files 3, 10, 17 and 24 are marked for damage.
        if (i % 7 == 3)
            name.prepend(QString::fromUtf8(damageMark));
        // Odd files go in the directory, even ones in the root.
        addFile(name, i % 2 ? subdir : 0, quint64(i));
    }
    endVolume();
}

void buildSmall(Small kind)
{
    switch (kind) {
    case Small::Sample:
        buildSample();
        break;
    // Merged builds the same eleven volumes; the merge happens when the file is loaded into the
    // merge target.
    case Small::LineFeedNumbers:
    case Small::Merged:
        buildLineFeedNumbers();
        break;
    case Small::DamagedNames:
        buildDamagedNames();
        break;
    }
}

// Where each entry starts in a saved catalogue, read as a plain reader would:
// fixed fields, a line per announced text, the name line.
std::vector<qint64> entryOffsets(const QByteArray &bytes, qint64 firstEntry, quint32 count)
{
    // Reads the 26 fixed bytes and then one line per set text flag, in the current layout only.
    // The result holds count + 1 offsets, the last where the entries end.
    std::vector<qint64> offsets;
    qint64 at = firstEntry;
    for (quint32 i = 0; i < count; ++i) {
        offsets.push_back(at);
        // An entry's flags are its first two bytes, little-endian.
        const quint16 flags = quint16(uchar(bytes[int(at)]) | uchar(bytes[int(at + 1)]) << 8);
        at += 26;
        int lines = ((flags & FileRecord::hasComment) != 0) + ((flags & FileRecord::hasCategory) != 0)
            + ((flags & FileRecord::hasExtraInfo) != 0) + ((flags & FileRecord::longName) != 0);
        // Each line ends at a line feed, so texts with damaged bytes still end where the saved
        // line ends.
        for (; lines > 0; --lines)
            at = bytes.indexOf('\n', int(at)) + 1;
    }
    offsets.push_back(at);
    return offsets;
}

// Every marked place overwritten in turn with each way UTF-8 goes wrong; the
// number of places.
int damageMarks(QByteArray &bytes)
{
    // Each replacement is 4 bytes, as the mark is, so no entry's length or offset changes.
    const QByteArray damages[] = {
        QByteArray("\xF0\x80\x80\x80", 4), // overlong
        QByteArray("\xED\xA0\x80x", 4),    // surrogate
        QByteArray("\xF4\x90\x80\x80", 4), // beyond U+10FFFF
        QByteArray("\xEF\xBB\xBFx", 4),    // byte order mark at the start
        QByteArray("\xE4\xB8xy", 4),       // cut sequence
        QByteArray("x\x80yz", 4),          // lone continuation byte
        QByteArray("x\0yz", 4),            // zero byte
        QByteArray("\xF8\x88\x80\x80", 4), // five-byte form
    };
    int count = 0;
    // The search resumes after the replaced bytes; the 9th mark starts the cycle of damages again.
    for (int at = bytes.indexOf(damageMark); at >= 0; at = bytes.indexOf(damageMark, at + 4))
        bytes.replace(at, 4, damages[count++ % std::size(damages)]);
    return count;
}

QString recordBytes(const FileRecord &record, const TextStore &store)
{
    // Raw bytes in hex, so damaged UTF-8 compares exactly rather than through a decoded QString.
    const auto hex = [](std::string_view bytes) {
        return QString::fromLatin1(QByteArray(bytes.data(), int(bytes.size())).toHex());
    };
    // Only flags, size, name and texts; volume, directory, date and time are not compared.
    return QStringLiteral("flags=%1 size=%2 name=%3 texts=%4,%5,%6")
        .arg(record.flags, 0, 16)
        .arg(record.size)
        .arg(hex(store.nameUtf8(record)), hex(store.textUtf8(record, RecordText::comment)),
             hex(store.textUtf8(record, RecordText::category)), hex(store.textUtf8(record, RecordText::extraInfo)));
}

// The entries of a current-layout file as the entry-by-entry reader decodes
// them, texts as bytes.
QStringList entriesOneByOne(QByteArray bytes, qint64 firstEntry, quint32 count)
{
    // The magic line picks the layout, and reading starts at the first entry.
    const CatalogLayout *layout = layoutForMagic(bytes.left(bytes.indexOf('\n')));
    QBuffer device(&bytes);
    if (!layout || !device.open(QIODevice::ReadOnly) || !device.seek(firstEntry))
        return {QStringLiteral("unreadable")};
    InputStream in(&device);
    TextStore store;
    EntryTexts texts;
    QStringList entries;
    for (quint32 i = 0; i < count; ++i) {
        FileRecord record;
        // A failed entry ends the list with "broken", so the caller's count check fails.
        if (!readFileEntry(in, *layout, false, record, store, texts))
            return entries << QStringLiteral("broken");
        entries << recordBytes(record, store);
    }
    return entries;
}

QStringList loadedEntries()
{
    QStringList entries;
    // The same form as entriesOneByOne, so the two lists compare directly.
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
        entries << recordBytes(catalogue.fileRecords[i], catalogue.texts);
    return entries;
}

// Directory sections of several read buffers that make finding entries hard:
// volume numbers whose bytes are line feeds (volume 10 of twelve), numbers
// beyond the volumes, paths beyond ASCII among plain ones, paths longer than
// a thread's part, an entry cut by the first buffer's end in its number or in
// its path, all of it merged into a catalogue; and sections where a thread's
// guess of its first entry goes wrong: a long stretch of numbers ending in a
// line feed before empty paths (from each such line feed on, entries of
// volume 10 seem to follow), numbers of line feeds only before paths of up to
// three bytes, and paths holding the bytes of an entry after a number ending
// in a line feed.
enum class Directories {
    LineFeedVolumes,
    VolumesBeyond,
    WidePaths,
    LongPaths,
    NumberAcross,
    PathAcross,
    Merged,
    FalseChains,
    LineFeedNumbers,
    EntryLikePaths
};

} // namespace

// Lets a data column carry Directories values.
Q_DECLARE_METATYPE(Directories)

namespace {

struct DirectoryFile
{
    // The whole file: header, twelve volumes, the directory section and twelve placeholders.
    QByteArray bytes;
    QList<QByteArray> paths; // as stored, the root first
    // The volume number written for each path, at the same index as in paths.
    QList<quint32> volumes;
};

// Volumes 0 to 11 exist, so 12 is the first number beyond them.
constexpr quint32 directoryFileVolumes = 12;

DirectoryFile directoryFile(Directories kind)
{
    // Entries 0 to 330000, 330001 in all with the root first; each volume claims 27500
    // directories.
    constexpr int directories = 330000;
    // 8 MiB, where NumberAcross and PathAcross place the first buffer's end.
    constexpr int bufferEnd = 8 << 20;
    DirectoryFile file;
    CatalogFileWriter w;
    // Twelve records: only the volume placeholders written after the directories.
    w.currentHeader(directoryFileVolumes, directories + 1, directoryFileVolumes);
    for (quint32 v = 0; v < directoryFileVolumes; ++v)
        w.currentVolume("Disk " + QByteArray::number(v), 1000, 10, 1, directories / 12, QDate(2020, 1, 1));
    // The file offset of the next directory entry; each entry takes 4 number bytes, its path and a
    // line feed.
    qint64 at = w.size();
    bool cut = false;
    for (int i = 0; i <= directories; ++i) {
        // Lengths from 4 to 44 bytes, so entries end at every place of a buffer.
        QByteArray path = "dir" + QByteArray::number(i) + '/' + QByteArray(i % 41, 'x');
        quint32 volume = quint32(i) % directoryFileVolumes;
        // Entry 0 is the root. In every kind, entries 7, 50007, 100007 and so on have empty paths.
        if (i == 0)
            path = "Root";
        else if (i % 50000 == 7)
            path.clear();
        // Every 1000th entry from 3: those with i % 2000 == 3 get 0x0A0A0A0A, the rest 12, the
        // first number past the volumes.
        if (kind == Directories::VolumesBeyond && i % 1000 == 3)
            volume = i % 2000 == 3 ? 0x0A0A0A0Au : directoryFileVolumes;
        // Every 20011th entry from 5 gets, by i % 3, two bytes beyond ASCII, a lone 0xFF byte, or
        // a zero byte between two letters.
        if (kind == Directories::WidePaths && i % 20011 == 5)
            path += i % 3 == 0 ? QByteArray("\xC3\xA9") : i % 3 == 1 ? QByteArray("\xFF") : QByteArray("a\0b", 3);
        // Entries 1000 and 150000 get paths of 1501000 and 1650000 bytes, and entry 2000 one of
        // 300000.
        if (kind == Directories::LongPaths && (i == 1000 || i == 2000 || i == 150000))
            path = QByteArray(i == 2000 ? 300000 : 1500000 + i, 'L');
        // FalseChains: entries 60000 to 259999 get 0x0A000000, stored as 00 00 00 0A, and empty
        // paths. LineFeedNumbers: every 5th entry from 1 gets four 0x0A bytes and a path of 0 to 3
        // bytes.
        if ((kind == Directories::FalseChains && i >= 60000 && i < 260000)
            || (kind == Directories::LineFeedNumbers && i % 5 == 1)) {
            volume = kind == Directories::FalseChains ? 0x0A000000u : 0x0A0A0A0Au;
            path.truncate(kind == Directories::FalseChains ? 0 : i % 4);
        }
        // Every 997th entry from 2: the number's top byte becomes 0x0A, and the path begins with
        // the four bytes of number 5, so after that line feed the path reads like another entry.
        if (kind == Directories::EntryLikePaths && i % 997 == 2) {
            volume = 0x0A000000u | volume;
            path = QByteArray("\x05\0\0\0", 4) + path;
        }
        // Where the next entry would start past the first buffer's end, this
        // one is lengthened so that the buffer ends two bytes into the next
        // entry's number, or ten into its path.
        const bool across = kind == Directories::NumberAcross || kind == Directories::PathAcross;
        // Happens once, for the first entry whose end comes within 60 bytes of bufferEnd. The
        // entry before did not trigger, so at ≤ bufferEnd - 60 and the new path is at least 60 -
        // 14 - 5 = 41 bytes; it ends just before the chosen start of the next entry.
        if (across && !cut && at + 4 + path.size() + 1 + 60 > bufferEnd) {
            const qint64 nextStart = kind == Directories::NumberAcross ? bufferEnd - 2 : bufferEnd - 4 - 10;
            path = QByteArray(int(nextStart - at - 4 - 1), 'f');
            cut = true;
        }
        w.currentSubdir(volume, path);
        // Kept in step with what currentSubdir writes: 4 + path + 1 bytes.
        at += 4 + path.size() + 1;
        file.paths << path;
        file.volumes << volume;
    }
    // One placeholder per volume; these are the header's twelve records.
    for (quint32 v = 0; v < directoryFileVolumes; ++v)
        w.currentRecord(placeholderEntry(v));
    file.bytes = w.bytes();
    return file;
}

// A directory section of seeded random entries made to mislead a thread
// guessing where its entries start: numbers holding line feeds or small
// values, empty and short paths, paths holding the bytes of an entry, a few
// paths not kept as written and a few longer than a thread's part; the last
// entry is cut.
QByteArray randomDirectorySection(quint32 seed)
{
    std::mt19937 random(seed);
    // One draw reduced below count; count must not be 0.
    const auto below = [&random](quint32 count) { return quint32(random() % count); };
    const auto number = [&] {
        // Small values and values with 0x0A bytes in different places.
        static const quint32 awkward[] = {0, 1, 5, 10, 0x0A0A0A0Au, 0x0A000000u, 0x00000A0Au, 0x000A0A00u};
        QByteArray bytes(4, Qt::Uninitialized);
        // One number in four is fully random and the rest come from the list, stored little-endian
        // as the writer stores numbers.
        qToLittleEndian(below(4) == 0 ? quint32(random()) : awkward[below(8)], bytes.data());
        return bytes;
    };
    // A number a path may hold: no zero byte and no line feed.
    const auto pathNumber = [&] {
        static const char awkward[] = {'\x01', '\x05', '\x0B', 'a'};
        QByteArray bytes;
        for (int i = 0; i < 4; ++i)
            bytes += awkward[below(4)];
        return bytes;
    };
    QByteArray section;
    // Entries are added until the section holds at least 3 MiB.
    while (section.size() < (3 << 20)) {
        QByteArray path;
        // One kind in 200000 each gives a lone 0xFF byte and a path of 300000 bytes. Of the rest,
        // a quarter hold a path number and the others 0 to 6 copies of one letter.
        const quint32 kind = below(200000);
        if (kind == 0)
            path = "\xFF";
        else if (kind == 1)
            path = QByteArray(300000, 'L');
        else if (kind % 4 == 0)
            path = pathNumber() + "dir";
        else
            path = QByteArray(int(kind % 7), char('a' + kind % 26));
        section += number() + path + '\n';
    }
    // A last number of 0 to 3 bytes with no line feed, so the section never ends in a whole entry.
    return section + number().left(int(below(4)));
}

// A directory entry as the entry-by-entry reader meets it.
struct WalkedDirectory
{
    // Byte offset of the entry in the section.
    qint64 start;
    quint32 volume;
    QByteArray path;
    // keepsCanonicalUtf8 of the path decides it.
    bool kept; // whether a run may take it
};

// The whole entries of a directory section, one after the other.
std::vector<WalkedDirectory> walkDirectories(const QByteArray &section)
{
    std::vector<WalkedDirectory> entries;
    qint64 at = 0;
    int feed = 0;
    // The line feed search starts 4 bytes past the entry's start, so a 0x0A byte inside the number
    // is not taken for its end. A tail of 4 bytes or less, or one without a line feed, is left
    // out.
    while (section.size() - at > 4 && (feed = section.indexOf('\n', int(at) + 4)) >= 0) {
        const QByteArray path = section.mid(int(at) + 4, feed - int(at) - 4);
        // The number is read little-endian from the entry's first four bytes.
        entries.push_back({at, qFromLittleEndian<quint32>(section.constData() + at), path,
                           keepsCanonicalUtf8(viewOf(path))});
        at = feed + 1;
    }
    return entries;
}

// How failedSaveKeepsOldFiles makes the save fail.
enum SaveFailure { MissingFolder, UndeletableBackup };

// What a folder holds beside a catalogue under a name like those of its saves.
enum class Leftover { ownOldFile, othersOldFile, ownNewFile, ownOldFolder, ownOldLink };

// Backups on or off; without them a save over an old catalogue asks first, and the user agrees.
void setBackups(LabelHost &host, bool backups)
{
    // Makebak is the program's backup option, which writeCatalog reads.
    Makebak = backups;
    // The queued label answers the overwrite question.
    if (!backups)
        host.choices << QStringLiteral("Yes");
}

bool lastWrittenAnHourAgo(const QString &path)
{
    // Access and modification times both go back an hour. AT_SYMLINK_NOFOLLOW changes a link
    // itself, not its target.
    const timespec anHourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2]{anHourAgo, anHourAgo};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Leftover)

class CatalogFileTest : public QObject
{
    Q_OBJECT

private:
    // A fresh folder for every test, made in init.
    std::unique_ptr<QTemporaryDir> temp;
    // What the catalogue tells the one that follows it.
    std::unique_ptr<EventsRecorder> seen;
    // A path inside this test's folder.
    QString tempPath(const QString &name) const { return temp->filePath(name); }

    // A save that failed said so, wrote no file of its own, and left the old
    // catalogue (cat.dir), its backup and the unsaved changes as they were.
    void verifyFailedSave(const LabelHost &host, const QString &message, const QString &backupFile, quint16 edits)
    {
        // The error shown must start with the expected text, and no completion note may follow it.
        QVERIFY2(hasMessageStarting(host.messages, errorTitle, message), qPrintable(messageList(host.messages)));
        QVERIFY(!hasMessageStarting(host.messages, QStringLiteral("Info"), QStringLiteral("Save of")));
        // The bytes the tests wrote before saving, unchanged.
        QCOMPARE(readBytes(tempPath(QStringLiteral("cat.dir"))), QByteArray("old catalogue"));
        QCOMPARE(readBytes(tempPath(backupFile)), QByteArray("older"));
        // Only the two old names remain: no temporary file was left.
        QCOMPARE(entries(temp->path()), (QStringList{QStringLiteral("cat.bak"), QStringLiteral("cat.dir")}));
        // The edit bits a successful save clears are kept.
        QCOMPARE(catalogue.fileRecords[2].editFlags, edits);
        QVERIFY(catalogue.databaseModified);
        // The catalogue was never reported as unmodified.
        QVERIFY(!seen->modifiedCalls.contains(false));
    }

    bool load(const QByteArray &bytes)
    {
        const QString path = tempPath(QStringLiteral("load.dir"));
        // No read is tried when writing the bytes fails.
        return writeBytes(path, bytes) && readCatalog(catalogue, nullptr, path);
    }

    // Loads the file at `path` on a budget of `threads`, alone or merged into
    // the merge target, its runs cut into `parts`: the load tells nothing but
    // the merge question, and worker threads take part exactly when the
    // budget has several.
    void loadOnBudget(LabelHost &host, const QString &path, int threads, bool merging, const LoadPartSizes &parts = {})
    {
        // The thread budget the load may use.
        Max_threads = threads;
        if (merging) {
            buildMergeTarget();
            // Answer 0 merges.
            host.answers << 0;
        } else {
            clearDatabase(catalogue);
        }
        host.messages.clear();
        // Counting started workers before and after tells whether this load used worker threads.
        const size_t workersBefore = sliceWorkersStarted();
        QVERIFY(readCatalog(catalogue, nullptr, path, {}, parts));
        // Only the merge question, and only when merging.
        QVERIFY2(host.messages.size() == (merging ? 1 : 0), qPrintable(messageList(host.messages)));
        QCOMPARE(sliceWorkersStarted() > workersBefore, threads > 1);
    }

    // The bytes the catalogue in memory saves; empty when it cannot be saved.
    QByteArray savedBytes()
    {
        QString again = tempPath(QStringLiteral("again.dir"));
        // Saved under a fixed name, so repeated calls overwrite one file.
        return writeCatalog(catalogue, nullptr, again) ? readBytes(again) : QByteArray();
    }

    // Where the entries of the catalogue in memory start once it is saved:
    // where one without any would end. Leaves it without entries.
    qint64 entriesStart()
    {
        // With no records the save holds only header, volumes and directories, so its size is
        // where the first entry starts. Callers must take any record count before calling this.
        catalogue.fileRecordCount = 0;
        QString empty = tempPath(QStringLiteral("empty.dir"));
        return writeCatalog(catalogue, nullptr, empty) ? readBytes(empty).size() : -1;
    }

private slots:
    // Messages are compared as text, so the locale is fixed for every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init()
    {
        // Options and store are reset first, so the events recorder watches a fresh catalogue and
        // options a test changed do not carry over.
        catalogBuilder::resetWithSmallCapacities();
        seen = std::make_unique<EventsRecorder>(catalogue);
        temp = std::make_unique<QTemporaryDir>();
        QVERIFY(temp->isValid());
    }

    void cleanup()
    {
        // A test may have closed the folder; it must still be removable.
        QFile::setPermissions(temp->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Drops the zero-memory override tooLargeForMemory sets.
        setAvailableMemoryOverride(std::nullopt);
        // Clears the program's catalogue so the next test starts empty.
        clearDatabase(catalogue);
        seen.reset();
    }

    void writesTheLayout()
    {
        LabelHost host;
        // The file must match the hand-assembled bytes exactly.
        buildSample();
        QString path = tempPath(QStringLiteral("sample.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        const QByteArray written = readBytes(path);
        const QByteArray expected = sampleBytes();
        QVERIFY2(written == expected, qPrintable(firstDifference(written, expected)));
    }

    void readsTheLayout()
    {
        LabelHost host;
        buildSample();
        // The file always carries the name flag, so record 3 loads with it; it is set here so the
        // descriptions compare.
        catalogue.fileRecords[3].flags |= FileRecord::longName;
        catalogue.fileRecords[3].date = QDate::fromJulianDay(0); // a null date is stored as day 0
        const QStringList expected = describeCatalogue();
        clearDatabase(catalogue);
        // Forgets the building's events, so only the load's are checked.
        seen->clear();

        QVERIFY(load(sampleBytes()));
        QCOMPARE(describeCatalogue(), expected);
        QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
        // The load leaves the catalogue unmodified and replaces it once (true) rather than
        // merging.
        QVERIFY(!seen->modifiedCalls.isEmpty() && !seen->modifiedCalls.last());
        QCOMPARE(seen->replacements.size(), 1);
        QCOMPARE(seen->replacements, QList<bool>{true});
    }

    // Loading into a catalogue of its own neither asks to merge with the
    // program's catalogue nor changes it, and saves the same bytes.
    void ownCatalogueRoundTrip()
    {
        LabelHost host;
        buildSample();
        catalogue.fileRecords[3].flags |= FileRecord::longName;
        catalogue.fileRecords[3].date = QDate::fromJulianDay(0);
        const QStringList expected = describeCatalogue();
        const QString path = tempPath(QStringLiteral("own.dir"));
        QVERIFY(writeBytes(path, sampleBytes()));

        Catalogue own;
        // Loads into a separate catalogue while the program's catalogue keeps the sample.
        QVERIFY(readCatalog(own, nullptr, path));
        QVERIFY(host.buttonSets.isEmpty());
        QCOMPARE(describeCatalogue(), expected);
        // describeCatalogue() describes the program's catalogue, so own is swapped in for it and
        // swapped back.
        std::swap(own, catalogue);
        const QStringList loaded = describeCatalogue();
        std::swap(own, catalogue);
        QCOMPARE(loaded, expected);

        QString copy = tempPath(QStringLiteral("copy.dir"));
        QVERIFY(writeCatalog(own, nullptr, copy));
        // own saves the sample bytes again, and the program's catalogue is still the sample.
        QCOMPARE(readBytes(copy), sampleBytes());
        QCOMPARE(describeCatalogue(), expected);
    }

    void saveClearsEditBits()
    {
        LabelHost host;
        buildSample();
        const quint16 edits = FileRecord::categoryEdited | FileRecord::commentEdited | FileRecord::volumeRenamed
                              | FileRecord::extraInfoEdited;
        // All four edit bits plus inSelection on every record; only inSelection may be left after
        // the save.
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
            catalogue.fileRecords[i].editFlags = edits | FileRecord::inSelection;
        QString path = tempPath(QStringLiteral("edits.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
            QCOMPARE(catalogue.fileRecords[i].editFlags, quint16(FileRecord::inSelection));
    }

    void textsSurviveRoundTrip_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        const QString unicode = utf8("Größe – 日本語.txt");
        const QString longComment(10000, QLatin1Char('c'));
        // 4094 one-byte characters first, so the next, multi-byte character spans bytes 4094 to
        // 4096 and crosses byte 4095.
        const QString acrossLimit = QString(4094, QLatin1Char('a')) + utf8("日本語テキスト");
        // 300 bytes: "ab/" repeated 100 times.
        const QString path300 = QStringLiteral("ab/").repeated(100);
        QTest::newRow("unicode name") << int(Name) << unicode << unicode;
        // Line breaks inside a text become spaces, keeping the text on one line.
        QTest::newRow("name with line feed") << int(Name) << QStringLiteral("two\nlines.txt")
                                             << QStringLiteral("two lines.txt");
        QTest::newRow("name with carriage return") << int(Name) << QStringLiteral("a\rb.txt") << QStringLiteral("a b.txt");
        QTest::newRow("comment of 10000 bytes") << int(Comment) << longComment << longComment;
        QTest::newRow("multi-byte text across byte 4095") << int(Comment) << acrossLimit << acrossLimit;
        // CR and LF each become a space, giving two spaces.
        QTest::newRow("comment with CR LF") << int(Comment) << QStringLiteral("first\r\nsecond")
                                            << QStringLiteral("first  second");
        QTest::newRow("category with line feed") << int(Category) << QStringLiteral("a\nb") << QStringLiteral("a b");
        QTest::newRow("long category") << int(Category) << QString(6000, QLatin1Char('k'))
                                       << QString(6000, QLatin1Char('k'));
        QTest::newRow("extra information with line feed")
            << int(ExtraInfo) << QStringLiteral("640x480\n24 bit") << QStringLiteral("640x480 24 bit");
        // An empty text with its flag set writes an empty line.
        QTest::newRow("empty extra information") << int(ExtraInfo) << QString() << QString();
        QTest::newRow("volume name with line feed") << int(VolumeName) << QStringLiteral("Disk\nOne")
                                                    << QStringLiteral("Disk One");
        QTest::newRow("long volume name") << int(VolumeName) << QString(5000, QLatin1Char('v'))
                                          << QString(5000, QLatin1Char('v'));
        QTest::newRow("path of 300 bytes") << int(SubdirPath) << path300 << path300;
        QTest::newRow("path with line feed") << int(SubdirPath) << QStringLiteral("x\ny") << QStringLiteral("x y");
        // A tab and byte 0x01 become spaces too.
        QTest::newRow("comment with other control characters")
            << int(Comment) << QStringLiteral("a\tb\x01z") << QStringLiteral("a b z");
    }

    // The whole catalogue must come back; a stray line break would shift every later field.
    void textsSurviveRoundTrip()
    {
        QFETCH(int, field);
        QFETCH(QString, written);
        QFETCH(QString, expected);
        LabelHost host;
        buildTwoVolumes();
        // Writes `written` into the catalogue before saving.
        setText(field, written);
        QString path = tempPath(QStringLiteral("texts.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        // Then sets `expected` in memory, so `before` describes what the load must give.
        setText(field, expected);
        const QStringList before = describeCatalogue();
        clearDatabase(catalogue);
        QVERIFY(readCatalog(catalogue, nullptr, path));
        QCOMPARE(describeCatalogue(), before);
    }

    void compactedTextsSaveTheSameBytes_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("name replaced") << int(Name);
        QTest::newRow("comment replaced") << int(Comment);
        QTest::newRow("category replaced") << int(Category);
        QTest::newRow("extra information replaced") << int(ExtraInfo);
    }
    // Replaced texts leave most of the store unused; giving that room back
    // moves every text, and the catalogue must save and load as before.
    void compactedTextsSaveTheSameBytes()
    {
        QFETCH(int, field);
        LabelHost host;
        catalogBuilder::start();
        addVolumeWithTexts(QStringLiteral("One"), QDate(2020, 1, 1));
        addVolumeWithTexts(QStringLiteral("Two"), QDate(2021, 1, 1));
        // Twenty replaced texts of about 5000 characters each leave the one before unused, so the
        // used bytes far exceed the live texts.
        for (int i = 0; i < 20; ++i)
            setText(field, QString(5000, QLatin1Char('r')) + QString::number(i));
        setText(field, utf8("final \xC3\xA9"));
        const QStringList before = describeCatalogue();
        QString path = tempPath(QStringLiteral("before.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        // The bytes saved before compaction, compared twice below.
        const QByteArray saved = readBytes(path);
        const quint64 usedBytes = catalogue.texts.usedBytes();

        catalogue.reclaimTextSpace();
        // Compaction must give back more than three quarters of the used bytes.
        QVERIFY(catalogue.texts.usedBytes() < usedBytes / 4);
        QCOMPARE(describeCatalogue(), before);
        path = tempPath(QStringLiteral("after.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        QVERIFY2(readBytes(path) == saved, qPrintable(firstDifference(readBytes(path), saved)));
        // Loaded from the compacted save and saved again, the catalogue still gives the same
        // bytes.
        clearDatabase(catalogue);
        QVERIFY(readCatalog(catalogue, nullptr, path));
        QCOMPARE(describeCatalogue(), before);
        path = tempPath(QStringLiteral("reloaded.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        QVERIFY2(readBytes(path) == saved, qPrintable(firstDifference(readBytes(path), saved)));
    }

    void savesUnderItsName_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("extensionNote");
        QTest::addColumn<QByteArray>("oldCatalogue");
        QTest::addColumn<QByteArray>("oldBackup");
        QTest::addColumn<QString>("backupName");
        QTest::addColumn<QByteArray>("backup"); // null: no backup file
        // .dir is appended to a name that lacks it or has another extension; the backup swaps the
        // final extension for .bak.
        QTest::newRow("no extension") << "cat" << "cat.dir" << true << QByteArray() << QByteArray() << "cat.bak"
                                      << QByteArray();
        QTest::newRow("other extension") << "cat.txt" << "cat.txt.dir" << true << QByteArray() << QByteArray()
                                         << "cat.txt.bak" << QByteArray();
        QTest::newRow("extension given") << "cat.dir" << "cat.dir" << false << QByteArray() << QByteArray()
                                         << "cat.bak" << QByteArray();
        // .DIR in capitals counts as the extension, and the backup keeps the base's case: CAT.bak.
        QTest::newRow("capital extension, old file") << "CAT.DIR" << "CAT.DIR" << false << QByteArray("old")
                                                     << QByteArray() << "CAT.bak" << QByteArray("old");
        QTest::newRow("mixed case extension") << "Cat.Dir" << "Cat.Dir" << false << QByteArray("old") << QByteArray()
                                              << "Cat.bak" << QByteArray("old");
        // An older backup is replaced by the old catalogue.
        QTest::newRow("old backup replaced") << "cat.dir" << "cat.dir" << false << QByteArray("old")
                                             << QByteArray("older") << "cat.bak" << QByteArray("old");
    }

    void savesUnderItsName()
    {
        QFETCH(QString, given);
        QFETCH(QString, saved);
        QFETCH(bool, extensionNote);
        QFETCH(QByteArray, oldCatalogue);
        QFETCH(QByteArray, oldBackup);
        QFETCH(QString, backupName);
        QFETCH(QByteArray, backup);
        LabelHost host;
        buildSample();
        // Modified, so the save must clear it.
        setModified(catalogue, true);
        if (!oldCatalogue.isNull())
            QVERIFY(writeBytes(tempPath(saved), oldCatalogue));
        if (!oldBackup.isNull())
            QVERIFY(writeBytes(tempPath(backupName), oldBackup));

        QString path = tempPath(given);
        // writeCatalog updates path to the name it saved under.
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        QCOMPARE(path, tempPath(saved));
        QCOMPARE(readBytes(path), sampleBytes());
        QCOMPARE(hasMessage(host.messages, QStringLiteral("Default extension set"),
                            QStringLiteral(".dir was appended to the database name.")),
                 extensionNote);
        QVERIFY2(hasMessage(host.messages, QStringLiteral("Info"),
                            QStringLiteral("Save of %1 completed").arg(QDir::toNativeSeparators(path))),
                 qPrintable(messageList(host.messages)));
        // Only the extension note, when there is one, and the completion note.
        QCOMPARE(host.messages.size(), extensionNote ? 2 : 1);
        QVERIFY(!catalogue.databaseModified);
        QCOMPARE(seen->modifiedCalls.last(), false);

        QStringList expectedEntries{saved};
        if (!backup.isNull()) {
            expectedEntries << backupName;
            QCOMPARE(readBytes(tempPath(backupName)), backup);
        }
        expectedEntries.sort();
        QCOMPARE(entries(temp->path()), expectedEntries); // no temporary file left behind
    }

    void overwriteWithoutBackup_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes") << "Yes" << true;
        QTest::newRow("no") << "No" << false;
    }

    void overwriteWithoutBackup()
    {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        LabelHost host;
        Makebak = false;
        buildSample();
        setModified(catalogue, true);
        seen->clear();
        QString path = tempPath(QStringLiteral("cat.dir"));
        QVERIFY(writeBytes(path, "old"));
        // Without backups a save over an existing file asks first; the answer is given by label.
        host.choices << answer;

        QCOMPARE(writeCatalog(catalogue, nullptr, path), written);
        QVERIFY2(hasMessage(host.messages, QStringLiteral("Verify overwrite"),
                            QStringLiteral("%1 already exists and configuration is set to not make backup files.  "
                                           "OK to overwrite?")
                                .arg(QDir::toNativeSeparators(path))),
                 qPrintable(messageList(host.messages)));
        QCOMPARE(entries(temp->path()), QStringList{QStringLiteral("cat.dir")});
        // Yes writes the sample; No cancels, keeps the old bytes and leaves the catalogue
        // modified.
        if (written) {
            QCOMPARE(readBytes(path), sampleBytes());
        } else {
            QVERIFY(hasMessage(host.messages, QStringLiteral("Action canceled"), QStringLiteral("Database not saved")));
            QCOMPARE(readBytes(path), QByteArray("old"));
            QVERIFY(catalogue.databaseModified);
            QVERIFY(!seen->modifiedCalls.contains(false));
        }
    }

    void savesThroughSymbolicLink_data()
    {
        QTest::addColumn<bool>("backups");
        QTest::addColumn<QString>("real");
        QTest::addColumn<QString>("backupName");
        QTest::addColumn<QByteArray>("backup");
        QTest::newRow("backups on") << true << "real.dir" << "real.bak" << QByteArray("old catalogue");
        // A target without .dir keeps its name, and its backup is catalogue.bak beside it.
        QTest::newRow("backups on, a target of another name") << true << "catalogue" << "catalogue.bak"
                                                              << QByteArray("old catalogue");
        // Without backups the old backup is left as it was.
        QTest::newRow("backups off") << false << "real.dir" << "real.bak" << QByteArray("older");
    }

    // The link stays a link; the file it leads to is saved, and backed up beside it.
    void savesThroughSymbolicLink()
    {
        QFETCH(bool, backups);
        QFETCH(QString, real);
        QFETCH(QString, backupName);
        QFETCH(QByteArray, backup);
        LabelHost host;
        // With backups off, setBackups queues the Yes to the overwrite question.
        setBackups(host, backups);
        buildSample();
        QVERIFY(QDir(temp->path()).mkdir(QStringLiteral("store")));
        QVERIFY(writeBytes(tempPath(QStringLiteral("store/") + real), "old catalogue"));
        QVERIFY(writeBytes(tempPath(QStringLiteral("store/") + backupName), "older"));
        // The relative target is resolved from the link's folder.
        QVERIFY(QFile::link(QStringLiteral("store/") + real, tempPath(QStringLiteral("link.dir"))));

        QString path = tempPath(QStringLiteral("link.dir"));
        QVERIFY2(writeCatalog(catalogue, nullptr, path), qPrintable(messageList(host.messages)));
        QCOMPARE(path, tempPath(QStringLiteral("link.dir")));
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(QFileInfo(path).symLinkTarget(), tempPath(QStringLiteral("store/") + real));
        QCOMPARE(readBytes(tempPath(QStringLiteral("store/") + real)), sampleBytes());
        QCOMPARE(readBytes(tempPath(QStringLiteral("store/") + backupName)), backup);
        // Only the link and the store folder: nothing was written beside the link.
        QCOMPARE(entries(temp->path()), (QStringList{QStringLiteral("link.dir"), QStringLiteral("store")}));
        QStringList stored{real, backupName};
        stored.sort();
        QCOMPARE(entries(tempPath(QStringLiteral("store"))), stored);
    }

    void savesDespitePermissions_data()
    {
        QTest::addColumn<bool>("backups");
        QTest::addColumn<int>("oldMode");
        QTest::addColumn<bool>("closedFolder");
        QTest::addColumn<int>("newMode");
        QTest::addColumn<QStringList>("files");
        // Modes without the user flags. usual is read for everyone plus write for the owner.
        const int readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const int ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const int usual = readOnly | QFileDevice::WriteOwner;
        const QStringList withBackup{QStringLiteral("cat.bak"), QStringLiteral("cat.dir")};
        // A read-only catalogue is saved with owner write added and a private one keeps its mode.
        // A closed folder without backups leaves cat.dir alone, written in place.
        QTest::newRow("read-only catalogue, backups on") << true << readOnly << false << usual << withBackup;
        QTest::newRow("private catalogue, backups on") << true << ownerOnly << false << ownerOnly << withBackup;
        QTest::newRow("folder the user cannot write, backups off")
            << false << usual << true << usual << QStringList{QStringLiteral("cat.dir")};
    }

    // Catalogues copied from a CD are read-only; a shared folder may be closed
    // to the user while the catalogue in it is not.
    void savesDespitePermissions()
    {
        QFETCH(bool, backups);
        QFETCH(int, oldMode);
        QFETCH(bool, closedFolder);
        QFETCH(int, newMode);
        QFETCH(QStringList, files);
        LabelHost host;
        setBackups(host, backups);
        buildSample();
        QString path = tempPath(QStringLiteral("cat.dir"));
        QVERIFY(writeBytes(path, "old catalogue"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(oldMode)));
        // Read and enter only: no file can be made in the folder.
        if (closedFolder)
            QVERIFY(QFile::setPermissions(temp->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        bool saved = false;
        {
            // Acts as an ordinary user inside the scope, so root's rights do not mask the
            // permissions; the scope ends before the checks.
            const OrdinaryUser user(temp->path());
            if (!user.available)
                QSKIP("No ordinary user to act as");
            saved = writeCatalog(catalogue, nullptr, path);
        }

        QVERIFY2(saved, qPrintable(messageList(host.messages)));
        QCOMPARE(readBytes(path), sampleBytes());
        // The User flags vary with the user running the test, so they are masked out before
        // comparing.
        const QFileDevice::Permissions userFlags = QFileDevice::ReadUser | QFileDevice::WriteUser
                                                   | QFileDevice::ExeUser;
        QCOMPARE(int(QFile::permissions(path) & ~userFlags), newMode);
        QCOMPARE(entries(temp->path()), files);
        if (backups) {
            const QString backup = tempPath(QStringLiteral("cat.bak"));
            QCOMPARE(readBytes(backup), QByteArray("old catalogue"));
            // The backup keeps the old file's mode.
            QCOMPARE(int(QFile::permissions(backup) & ~userFlags), oldMode);
        }
    }

    void failedSaveKeepsOldFiles_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << int(MissingFolder) << "Unable to open file ";
        QTest::newRow("backup cannot be erased") << int(UndeletableBackup)
                                                 << "Unable to erase old .BAK file, new file not saved";
    }

    // The old catalogue and its backup stay as they were, and so do the edit bits.
    void failedSaveKeepsOldFiles()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        LabelHost host;
        buildSample();
        const quint16 edits = FileRecord::categoryEdited | FileRecord::commentEdited | FileRecord::volumeRenamed
                              | FileRecord::extraInfoEdited;
        catalogue.fileRecords[2].editFlags = edits;
        setModified(catalogue, true);
        seen->clear();
        QVERIFY(writeBytes(tempPath(QStringLiteral("cat.dir")), "old catalogue"));
        QVERIFY(writeBytes(tempPath(QStringLiteral("cat.bak")), "older"));
        QString path = tempPath(QStringLiteral("cat.dir"));

        bool saved = true;
        if (failure == MissingFolder) {
            // A path into a folder that does not exist.
            path = tempPath(QStringLiteral("missing/cat.dir"));
            saved = writeCatalog(catalogue, nullptr, path);
        } else {
            // A folder that is not empty cannot be erased, not even by root.
            QVERIFY(QFile::remove(tempPath(QStringLiteral("cat.bak"))));
            QVERIFY(QDir(temp->path()).mkpath(QStringLiteral("cat.bak")));
            QVERIFY(writeBytes(tempPath(QStringLiteral("cat.bak/keep")), "older"));
            saved = writeCatalog(catalogue, nullptr, path);
        }

        QVERIFY(!saved);
        verifyFailedSave(host, message, failure == UndeletableBackup ? QStringLiteral("cat.bak/keep")
                                                                     : QStringLiteral("cat.bak"), edits);
    }

    void fullDiskKeepsOldFiles_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<FillPoint>("point");
        QTest::addColumn<bool>("backups");
        // A small catalogue goes to the file in one last write, a large one in many.
        for (const bool large : {false, true})
            for (const auto &[point, where] : fillPoints)
                QTest::addRow("%s catalogue, disk full %s", large ? "large" : "small", where) << large << point << true;
        QTest::newRow("no backups, disk full in the middle") << true << FillPoint::middle << false;
        QTest::newRow("no backups, disk full in the last buffered bytes")
            << false << FillPoint::lastBufferedBytes << false;
    }

    // Wherever the disk fills, the save fails and says so, and the old
    // catalogue, its backup and the unsaved changes stay; a disk with room for
    // exactly the catalogue takes it whole.
    void fullDiskKeepsOldFiles()
    {
        QFETCH(bool, large);
        QFETCH(FillPoint, point);
        QFETCH(bool, backups);
        LabelHost host;
        Makebak = backups;
        buildSample();
        // A 300000-character comment on record 2 makes the save need many writes.
        if (large)
            catalogue.texts.setText(catalogue.fileRecords[2], RecordText::comment, QString(300000, QLatin1Char('c')));
        // A first save measures the whole file; the fill points are worked out from its size.
        QString measured = tempPath(QStringLiteral("measured.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, measured));
        const QByteArray whole = readBytes(measured);
        QVERIFY(QFile::remove(measured));
        const quint16 edits = FileRecord::commentEdited | FileRecord::volumeRenamed;
        catalogue.fileRecords[2].editFlags = edits;
        setModified(catalogue, true);
        host.messages.clear();
        seen->clear();
        QString path = tempPath(QStringLiteral("cat.dir"));
        QVERIFY(writeBytes(path, "old catalogue"));
        QVERIFY(writeBytes(tempPath(QStringLiteral("cat.bak")), "older"));

        bool saved = true;
        // Without backups the overwrite question comes first and is answered Yes.
        if (!backups)
            host.choices << QStringLiteral("Yes");
        {
            // FileSizeLimit caps the file size inside the scope, so the write fails at the chosen
            // point as on a full disk.
            const FileSizeLimit limit(fillLimit(point, rlim_t(whole.size())));
            saved = writeCatalog(catalogue, nullptr, path);
        }
        QVERIFY(!saved);
        verifyFailedSave(host, QStringLiteral("Error writing file"), QStringLiteral("cat.bak"), edits);
        // The second half is skipped when the first already failed.
        if (QTest::currentTestFailed())
            return;

        if (!backups)
            host.choices << QStringLiteral("Yes");
        {
            // A limit of exactly the file's size lets the whole catalogue through.
            const FileSizeLimit limit(rlim_t(whole.size()));
            saved = writeCatalog(catalogue, nullptr, path);
        }
        QVERIFY2(saved, qPrintable(messageList(host.messages)));
        QCOMPARE(readBytes(path), whole);
        // With backups the old catalogue became the backup; without them the old backup is
        // untouched.
        QCOMPARE(readBytes(tempPath(QStringLiteral("cat.bak"))),
                 backups ? QByteArray("old catalogue") : QByteArray("older"));
        QVERIFY(!catalogue.databaseModified);
    }

    void specialFilesAreNeverReplaced_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<SpecialFile>("kind");
        QTest::addColumn<bool>("backups");
        QTest::addColumn<QString>("message"); // %1: the node, %2: why it is refused
        const QString unopened = QStringLiteral("Unable to open file %1 for output: %2");
        const QString unerased = QStringLiteral("Unable to erase old .BAK file, new file not saved (%1: %2)");
        for (const SpecialFile kind : {SpecialFile::fifo, SpecialFile::nullDevice}) {
            // Name of the node kind in the row label.
            const char *name = kind == SpecialFile::fifo ? "FIFO" : "device";
            QTest::addRow("catalogue is a %s, backups on", name) << "cat.dir" << kind << true << unopened;
            QTest::addRow("catalogue is a %s, backups off", name) << "cat.dir" << kind << false << unopened;
            // A backup name matters only with backups on.
            QTest::addRow("backup is a %s", name) << "cat.bak" << kind << true << unerased;
        }
    }
    // A catalogue saved onto a pipe or a device would move it to the backup,
    // or take it away, and put a file in its place; an old backup that is one
    // would be taken away by the rename over it. Both are refused before
    // anything is written, as the loader refuses them.
    void specialFilesAreNeverReplaced()
    {
        QFETCH(QString, node);
        QFETCH(SpecialFile, kind);
        QFETCH(bool, backups);
        QFETCH(QString, message);
        LabelHost host;
        Makebak = backups;
        buildSample();
        setModified(catalogue, true);
        const QString nodePath = tempPath(node);
        // Empty when the node was made; otherwise the reason it could not be, and the row is
        // skipped.
        const QByteArray unusable = makeSpecialFile(nodePath, kind);
        if (!unusable.isEmpty())
            QSKIP(unusable.constData());
        QStringList files{node};
        if (node != QLatin1String("cat.dir")) {
            QVERIFY(writeBytes(tempPath(QStringLiteral("cat.dir")), "old catalogue"));
            files << QStringLiteral("cat.dir");
        }
        files.sort();

        // Saved as "cat", which becomes cat.dir once .dir is appended.
        QString path = tempPath(QStringLiteral("cat"));
        QVERIFY(!writeCatalog(catalogue, nullptr, path));
        const QString reason = kind == SpecialFile::fifo ? QStringLiteral("it is a named pipe (FIFO), not a regular file")
                                                         : QStringLiteral("it is a device, not a regular file");
        QVERIFY2(hasMessage(host.messages, errorTitle, message.arg(QDir::toNativeSeparators(nodePath), reason)),
                 qPrintable(messageList(host.messages)));
        // No overwrite question: the refusal comes first.
        QVERIFY(!hasMessageStarting(host.messages, QStringLiteral("Verify overwrite"), QString()));
        // The node is still the special file it was.
        QVERIFY(isSpecialFile(nodePath, kind));
        QCOMPARE(entries(temp->path()), files);
        if (node != QLatin1String("cat.dir"))
            QCOMPARE(readBytes(tempPath(QStringLiteral("cat.dir"))), QByteArray("old catalogue"));
        QVERIFY(catalogue.databaseModified);
    }

    // Without backups, in a folder where no file can be made beside it, the
    // catalogue is written in place: a failed write says it may be cut short.
    void failedSaveInPlaceSaysFileMayBeCut()
    {
        LabelHost host;
        Makebak = false;
        // Yes to the overwrite question.
        host.choices << QStringLiteral("Yes");
        buildSample();
        setModified(catalogue, true);
        QString path = tempPath(QStringLiteral("cat.dir"));
        QVERIFY(writeBytes(path, "old catalogue"));
        bool saved = true;
        {
            const OrdinaryUser user(temp->path());
            if (!user.available)
                QSKIP("No ordinary user to act as");
            // Closed inside the scope, so no file can be made beside cat.dir.
            QVERIFY(QFile::setPermissions(temp->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            // The write stops after 10 bytes, over the old file.
            const FileSizeLimit limit(10);
            saved = writeCatalog(catalogue, nullptr, path);
        }
        QVERIFY(!saved);
        QVERIFY2(hasMessage(host.messages, errorTitle,
                            QStringLiteral("Error writing file\n\n%1 was written in place and may now be cut short.")
                                .arg(QDir::toNativeSeparators(path))),
                 qPrintable(messageList(host.messages)));
        // The file holds the new catalogue's first 10 bytes.
        QCOMPARE(readBytes(path), sampleBytes().left(10));
        QCOMPARE(entries(temp->path()), QStringList{QStringLiteral("cat.dir")});
        QVERIFY(catalogue.databaseModified);
    }

    void savesInASharedFolder_data()
    {
        QTest::addColumn<bool>("backups");
        QTest::addColumn<QStringList>("othersFiles");
        QTest::addColumn<QString>("message"); // empty: saved
        const QStringList oldCatalogue{QStringLiteral("cat.dir")};
        const QStringList oldBackup{QStringLiteral("cat.bak")};
        QTest::newRow("own files, backups on") << true << QStringList() << "";
        // Another user's catalogue without backups is written in place. With backups, the rename,
        // or the erasing of another user's backup, stops the save.
        QTest::newRow("another user's catalogue, backups off") << false << oldCatalogue << "";
        QTest::newRow("another user's catalogue, backups on")
            << true << oldCatalogue << "Unable to rename {catalogue} as {backup}, new file not saved";
        QTest::newRow("another user's old backup")
            << true << oldBackup << "Unable to erase old .BAK file, new file not saved ({backup}: Operation not permitted)";
    }
    // In a folder shared by all, as the system's temporary folder, a user may
    // write another user's file but not rename over it. Without backups the
    // catalogue is then written in place. With backups the save stops before
    // making anything, for a second name of the other user's file could not
    // be taken away again and would make every later save fail; a catalogue
    // of the user's own saves there as ever.
    void savesInASharedFolder()
    {
        QFETCH(bool, backups);
        QFETCH(QStringList, othersFiles);
        QFETCH(QString, message);
        LabelHost host;
        setBackups(host, backups);
        buildSample();
        const quint16 edits = FileRecord::commentEdited;
        catalogue.fileRecords[2].editFlags = edits;
        setModified(catalogue, true);
        seen->clear();
        QString path = tempPath(QStringLiteral("cat.dir"));
        const QString backup = tempPath(QStringLiteral("cat.bak"));
        QVERIFY(writeBytes(path, "old catalogue"));
        QVERIFY(writeBytes(backup, "older"));
        // The old catalogue's inode shows whether the file was written in place or replaced.
        const ino_t oldInode = inodeOf(path);
        // Each file goes to the ordinary user, or, when another user's, to that user with write
        // for everyone; only root can do that.
        for (const QString &name : {QStringLiteral("cat.dir"), QStringLiteral("cat.bak")}) {
            const bool others = othersFiles.contains(name);
            if (others)
                QVERIFY(letEveryoneWrite(tempPath(name)));
            if (!giveTo(tempPath(name), others ? otherUserId : ordinaryUserId))
                QSKIP("Only root can give a file to another user");
        }
        bool saved = false;
        {
            // Acts as the ordinary user in a folder shared by all.
            const OrdinaryUser user(temp->path(), OrdinaryUser::shared);
            QVERIFY(user.available);
            saved = writeCatalog(catalogue, nullptr, path);
        }

        if (!message.isEmpty()) {
            QVERIFY(!saved);
            const QString shown = QString(message)
                                      .replace(QLatin1String("{catalogue}"), QDir::toNativeSeparators(path))
                                      .replace(QLatin1String("{backup}"), QDir::toNativeSeparators(backup));
            QVERIFY2(hasMessage(host.messages, errorTitle, shown), qPrintable(messageList(host.messages)));
            verifyFailedSave(host, shown, QStringLiteral("cat.bak"), edits);
            // The old catalogue was not replaced: same inode.
            QCOMPARE(inodeOf(path), oldInode);
            // A catalogue of the user's own still saves in the same folder.
            QString mine = tempPath(QStringLiteral("mine.dir"));
            const OrdinaryUser user(temp->path(), OrdinaryUser::shared);
            QVERIFY2(writeCatalog(catalogue, nullptr, mine), qPrintable(messageList(host.messages)));
            QCOMPARE(readBytes(mine), sampleBytes());
            return;
        }
        QVERIFY2(saved, qPrintable(messageList(host.messages)));
        QCOMPARE(readBytes(path), sampleBytes());
        QCOMPARE(readBytes(backup), backups ? QByteArray("old catalogue") : QByteArray("older"));
        QCOMPARE(entries(temp->path()), (QStringList{QStringLiteral("cat.bak"), QStringLiteral("cat.dir")}));
        // Written in place, the catalogue is still the other user's file.
        if (!othersFiles.isEmpty()) {
            // Written in place: same inode and same owner.
            QCOMPARE(inodeOf(path), oldInode);
            QCOMPARE(QFileInfo(path).ownerId(), otherUserId);
        }
    }

    void othersFileUnderTheNewName_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("backups");
        QTest::newRow("a link to a file of the user's, backups on") << true << true;
        QTest::newRow("a file anyone may write, backups off") << false << false;
    }
    // In a shared folder another user may put a file, or a symbolic link to a
    // file of this user's, under the name the new catalogue takes first,
    // where this user cannot remove it: the save stops rather than write
    // through it.
    void othersFileUnderTheNewName()
    {
        QFETCH(bool, link);
        QFETCH(bool, backups);
        LabelHost host;
        setBackups(host, backups);
        buildSample();
        QString path = tempPath(QStringLiteral("cat.dir"));
        // The name the new catalogue is written under first: the catalogue's name and ".new".
        const QString planted = tempPath(QStringLiteral("cat.dir.new"));
        const QString precious = tempPath(QStringLiteral("precious.txt"));
        QVERIFY(writeBytes(path, "old catalogue") && writeBytes(precious, "precious"));
        // A relative link to precious.txt in the same folder.
        if (link)
            QVERIFY(QFile::link(QStringLiteral("precious.txt"), planted));
        else
            QVERIFY(writeBytes(planted, "planted") && letEveryoneWrite(planted));
        if (!giveTo(path, ordinaryUserId) || !giveTo(precious, ordinaryUserId) || !giveTo(planted, otherUserId))
            QSKIP("Only root can give a file to another user");
        // Afterwards the folder must hold exactly these entries.
        const QStringList before = entries(temp->path());
        bool saved = true;
        {
            const OrdinaryUser user(temp->path(), OrdinaryUser::shared);
            QVERIFY(user.available);
            saved = writeCatalog(catalogue, nullptr, path);
        }
        QVERIFY(!saved);
        QVERIFY2(hasMessage(host.messages, errorTitle,
                            QStringLiteral("Unable to open file %1 for output: Operation not permitted")
                                .arg(QDir::toNativeSeparators(planted))),
                 qPrintable(messageList(host.messages)));
        // Neither the link's target nor the old catalogue was written.
        QCOMPARE(readBytes(precious), QByteArray("precious"));
        QCOMPARE(readBytes(path), QByteArray("old catalogue"));
        QCOMPARE(entries(temp->path()), before);
    }

    void removesLeftoversOfItsOwnSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Leftover>("kind");
        QTest::addColumn<bool>("removed");
        // A leftover is the catalogue's or backup's name, ".new." and six letters; the rows after
        // change one thing each.
        QTest::newRow("temporary file of a killed save") << "x.dir.new.AbCdEf" << Leftover::ownOldFile << true;
        QTest::newRow("temporary file of a killed copy for the backup")
            << "x.bak.new.GhIjKl" << Leftover::ownOldFile << true;
        QTest::newRow("name of another kind") << "x.dir.new.keep" << Leftover::ownOldFile << false;
        QTest::newRow("digits, which Qt's names never have") << "x.dir.new.AbC123" << Leftover::ownOldFile << false;
        QTest::newRow("another catalogue's") << "y.dir.new.AbCdEf" << Leftover::ownOldFile << false;
        QTest::newRow("the catalogue's own name and six letters") << "x.dir.AbCdEf" << Leftover::ownOldFile << false;
        QTest::newRow("another user's") << "x.dir.new.AbCdEf" << Leftover::othersOldFile << false;
        QTest::newRow("written just now, as by a save going on")
            << "x.dir.new.AbCdEf" << Leftover::ownNewFile << false;
        QTest::newRow("a folder") << "x.dir.new.AbCdEf" << Leftover::ownOldFolder << false;
        QTest::newRow("a symbolic link") << "x.dir.new.AbCdEf" << Leftover::ownOldLink << false;
    }
    // Where the file system has no unnamed files (exFAT), a save that was
    // killed leaves its temporary file, of the size of the catalogue. The
    // next save of that catalogue removes it, and nothing else: not a file of
    // another name, nor another user's, nor one a save going on now writes.
    void removesLeftoversOfItsOwnSaves()
    {
        QFETCH(QString, name);
        QFETCH(Leftover, kind);
        QFETCH(bool, removed);
        LabelHost host;
        buildSample();
        const QString leftover = tempPath(name);
        // Runs twice, with backups and without; each round ends by emptying the folder.
        for (const bool backups : {true, false}) {
            setBackups(host, backups);
            QString path = tempPath(QStringLiteral("x.dir"));
            QVERIFY(writeBytes(path, "old catalogue"));
            if (kind == Leftover::ownOldFolder)
                QVERIFY(QDir(temp->path()).mkdir(name));
            else if (kind == Leftover::ownOldLink)
                QVERIFY(QFile::link(QStringLiteral("x.dir"), leftover));
            else
                QVERIFY(writeBytes(leftover, "killed"));
            // An hour old, except the file standing for a save going on now.
            if (kind != Leftover::ownNewFile)
                QVERIFY(lastWrittenAnHourAgo(leftover));
            for (const QString &file : {path, leftover}) {
                // The leftover goes to the other user in the othersOldFile rows only.
                if (!giveTo(file, kind == Leftover::othersOldFile && file == leftover ? otherUserId : ordinaryUserId))
                    QSKIP("Only root can give a file to another user");
            }
            bool saved = false;
            {
                const OrdinaryUser user(temp->path(), OrdinaryUser::shared);
                QVERIFY(user.available);
                saved = writeCatalog(catalogue, nullptr, path);
            }
            QVERIFY2(saved, qPrintable(messageList(host.messages)));
            QCOMPARE(readBytes(path), sampleBytes());
            QStringList left{QStringLiteral("x.dir")};
            if (backups)
                left << QStringLiteral("x.bak");
            // A leftover not removed is still there beside the catalogue.
            if (!removed)
                left << name;
            left.sort();
            QCOMPARE(entries(temp->path()), left);
            // Files are removed; folders are removed with their contents.
            for (const QString &file : entries(temp->path()))
                QVERIFY(QFile::remove(tempPath(file)) || QDir(tempPath(file)).removeRecursively());
        }
    }

    void magicLine_data()
    {
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("recognised");
        // The current file without its first 8 bytes, "KSTR-Qt\n", so each row puts its own first
        // line before it.
        const QByteArray current = oneVolumeFile({placeholderEntry(0)}).mid(8);
        // A one-volume file in an older layout: an 11-byte volume name, 15-bit numbers, date and
        // time words, and both text markers "x" (no line).
        const QByteArray olderBody = CatalogFileWriter()
                                         .line("9.3")
                                         .u32(1)
                                         .u32(1)
                                         .u32(1)
                                         .name11("DISK")
                                         .u32(1000)
                                         .u32(10)
                                         .u32(1)
                                         .shortValue(0)
                                         .dosDate(2001, 9, 15)
                                         .byte(0)
                                         .u32(0)
                                         .line("Root")
                                         .field83("", "")
                                         .dosDate(2001, 9, 15)
                                         .dosTime(1, 2, 4)
                                         .u32(0)
                                         .u32(0)
                                         .u32(0)
                                         .marker(false)
                                         .marker(false)
                                         .bytes();
        QTest::newRow("current") << QByteArray("KSTR-Qt") << current << true;
        // Only the exact magic line is recognised: a carriage return, one letter more, lower case,
        // an empty line or another version are refused.
        QTest::newRow("carriage return") << QByteArray("KSTR-Qt\r") << current << false;
        QTest::newRow("one letter more") << QByteArray("KSTR-Qtx") << current << false;
        QTest::newRow("longer line") << QByteArray("KSTR-QtQt") << current << false;
        QTest::newRow("lower case") << QByteArray("kstr-qt") << current << false;
        QTest::newRow("empty") << QByteArray("") << current << false;
        QTest::newRow("unknown") << QByteArray("KSTR-99") << current << false;
        // An older magic is recognised even when more text follows it on the line.
        QTest::newRow("older magic with a tail") << QByteArray("KSEXTEND-and-more") << olderBody << true;
    }

    void magicLine()
    {
        QFETCH(QByteArray, firstLine);
        QFETCH(QByteArray, body);
        QFETCH(bool, recognised);
        LabelHost host;
        const QString path = tempPath(QStringLiteral("magic.dir"));
        QVERIFY(writeBytes(path, firstLine + '\n' + body));
        QCOMPARE(readCatalog(catalogue, nullptr, path), recognised);
        if (recognised) {
            QCOMPARE(catalogue.volumeCount, 1u);
            QCOMPARE(catalogue.fileRecordCount, 1u);
            QVERIFY(consistencyProblem().isEmpty());
        } else {
            QVERIFY2(hasMessage(host.messages, errorTitle,
                                QStringLiteral("%1 is not a KESTRAVA database!").arg(QDir::toNativeSeparators(path))),
                     qPrintable(messageList(host.messages)));
            QCOMPARE(catalogue.volumeCount, 0u);
            // A refused file still counts as one replacement, and the catalogue stays empty.
            QCOMPARE(seen->replacements, QList<bool>{true});
        }
    }

    void versionLine_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("version1");
        QTest::newRow("current") << QByteArray("9.3") << false;
        // The version text is free; only a leading 1 changes the layout.
        QTest::newRow("long version text") << QByteArray("9.3 built with a much longer version text") << false;
        QTest::newRow("version 1") << QByteArray("1.07") << true;
    }

    // Version-1 records carry no category and no extra information lines.
    void versionLine()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, version1);
        LabelHost host;
        Record texts = fileEntry("one.txt");
        texts.flags |= 0x01 | 0x02 | 0x20;
        texts.comment = "c";
        texts.category = "k";
        texts.extraInfo = "e";
        // Record 1 has all three text flags, and record 2 after it shows that the reader stays in
        // step.
        QVERIFY(load(oneVolumeFile({placeholderEntry(0), texts, fileEntry("two.txt")}, version)));
        QCOMPARE(catalogue.fileRecordCount, 3u);
        QCOMPARE(catalogue.texts.text(catalogue.fileRecords[1], RecordText::comment), QStringLiteral("c"));
        // Version 1: the flags are set, but no lines were written, so the texts stay empty.
        QCOMPARE(catalogue.texts.text(catalogue.fileRecords[1], RecordText::category),
                 version1 ? QString() : QStringLiteral("k"));
        QCOMPARE(catalogue.texts.text(catalogue.fileRecords[1], RecordText::extraInfo),
                 version1 ? QString() : QStringLiteral("e"));
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[1]), QStringLiteral("one.txt"));
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[2]), QStringLiteral("two.txt"));
    }

    void textLineFlags()
    {
        LabelHost host;
        Record empty = fileEntry("n.txt");
        empty.flags |= 0x01 | 0x02 | 0x20; // all three lines empty
        Record nameless = fileEntry("");
        nameless.flags = 0; // no name line in the file
        QVERIFY(load(oneVolumeFile({placeholderEntry(0), empty, nameless, fileEntry("after.txt")})));
        // Empty comment and category lines drop their flags; the empty extra line keeps its flag.
        QCOMPARE(catalogue.fileRecords[1].flags & (FileRecord::hasComment | FileRecord::hasCategory), 0);
        QVERIFY(catalogue.fileRecords[1].flags & FileRecord::hasExtraInfo);
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[1]), QStringLiteral("n.txt"));
        // With no name flag, no name line is read, and the next record still reads right.
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[2]), QString());
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[3]), QStringLiteral("after.txt"));
        QCOMPARE(catalogue.texts.extension(catalogue.fileRecords[3]), QStringLiteral("txt"));
        // Records 1, 2 and 3 count as files; the volume placeholder does not.
        QCOMPARE(catalogue.realFileCount, 3u);
    }

    void timesAndDates_data()
    {
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<quint32>("julianDay");
        QTest::addColumn<int>("storedTime");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("time");
        const quint32 leapDay = quint32(QDate(2020, 2, 29).toJulianDay());
        // 45296789 ms is 12:34:56.789.
        QTest::newRow("ordinary") << false << leapDay << 45296789 << QDate(2020, 2, 29) << 45296789;
        QTest::newRow("midnight") << false << leapDay << 0 << QDate(2020, 2, 29) << 0;
        QTest::newRow("last millisecond") << false << leapDay << 86399999 << QDate(2020, 2, 29) << 86399999;
        // 86400000 ms, a whole day, is out of range and reads as no time (-1).
        QTest::newRow("24 hours") << false << leapDay << 86400000 << QDate(2020, 2, 29) << -1;
        QTest::newRow("no valid time") << false << leapDay << -3661001 << QDate(2020, 2, 29) << -1;
        QTest::newRow("negative") << false << leapDay << -5 << QDate(2020, 2, 29) << -1;
        // Day 0 stays a valid date, and 0 ms stays midnight.
        QTest::newRow("day 0") << false << 0u << 0 << QDate::fromJulianDay(0) << 0;
        // A placeholder has no date and no time, whatever is stored.
        QTest::newRow("placeholder") << true << leapDay << 1000 << QDate() << -1;
    }

    void timesAndDates()
    {
        QFETCH(bool, placeholder);
        QFETCH(quint32, julianDay);
        QFETCH(int, storedTime);
        QFETCH(QDate, date);
        QFETCH(int, time);
        LabelHost host;
        Record record = placeholder ? placeholderEntry(0, 1) : fileEntry("f.txt");
        record.julianDay = julianDay;
        record.time = storedTime;
        QVERIFY(load(oneVolumeFile({placeholderEntry(0), record})));
        QCOMPARE(catalogue.fileRecords[1].date, date);
        QCOMPARE(catalogue.fileRecords[1].time, time);
    }

    void damagedNumbers_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("volume");  // -1: not checked
        QTest::addColumn<int>("subdir");  // -1: not checked
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message"); // empty: no message at all
        const Record volume0 = placeholderEntry(0);
        const Record dir = placeholderEntry(0, 1);
        const QString inconsistent = QStringLiteral("Inconsistent subdirectory info found starting at disk %1");
        // A volume past the only one, in the root: set to volume 0, with no message.
        QTest::newRow("volume beyond the volumes")
            << oneVolumeFile({volume0, dir, fileEntry("f", 7, 0)}) << 2 << 0 << 0 << false << QString() << QString();
        // In a directory of a two-volume file: the message names volume Two; the directory is not
        // checked.
        QTest::newRow("volume beyond the volumes, in a directory")
            << twoVolumeFile({volume0, dir, fileEntry("f", 5, 1), placeholderEntry(1), placeholderEntry(1, 2)}) << 2
            << 0 << -1 << false << errorTitle << inconsistent.arg(QStringLiteral("Two"));
        // Directory 9 of two: reset to 0, and the volume is named.
        QTest::newRow("subdirectory beyond the table") << oneVolumeFile({volume0, dir, fileEntry("f", 0, 9)}) << 2
                                                       << 0 << 0 << false << errorTitle
                                                       << inconsistent.arg(QStringLiteral("Disk"));
        // Directory 2 belongs to volume 1: reset to 0.
        QTest::newRow("subdirectory of another volume")
            << twoVolumeFile({volume0, dir, fileEntry("f", 0, 2), placeholderEntry(1), placeholderEntry(1, 2)}) << 2
            << 0 << -1 << false << errorTitle << inconsistent.arg(QStringLiteral("One"));
        // A member whose archive link is its own record number, 2.
        QTest::newRow("member link at its own number")
            << oneVolumeFile({volume0, fileEntry("a.zip"), memberEntry("m", 0, 2)}) << 2 << 0 << 0 << true
            << QStringLiteral("Warning") << QStringLiteral("Please reindex Disk");
        QTest::newRow("member link beyond the records")
            << oneVolumeFile({volume0, fileEntry("a.zip"), memberEntry("m", 0, 0xFFFFFFF0)}) << 2 << 0 << 0 << true
            << QStringLiteral("Warning") << QStringLiteral("Please reindex Disk");
        // Volume 4 on a member: moved to volume 0, with its link to record 1 kept.
        QTest::newRow("member on a wrong volume")
            << oneVolumeFile({volume0, fileEntry("a.zip"), memberEntry("m", 4, 1)}) << 2 << 0 << 1 << true
            << errorTitle << QStringLiteral("Invalid volume number found for archive file member(s)");
        // The volume's top bit marks a member: volume 0 and archive 1, with no message.
        QTest::newRow("volume bit marks a member")
            << oneVolumeFile({volume0, fileEntry("a.zip"), fileEntry("m", 0x80000000u, 1)}) << 2 << 0 << 1 << true
            << QString() << QString();
        // Directory 1 is stored on volume 7 of one; only the bounds are checked.
        const QByteArray strayDirectory = CatalogFileWriter()
                                              .currentHeader(1, 2, 3)
                                              .currentVolume("Disk", 1000, 10, 1, 1, QDate(2020, 1, 1))
                                              .currentSubdir(0, "Root")
                                              .currentSubdir(7, "d")
                                              .currentRecord(volume0)
                                              .currentRecord(dir)
                                              .currentRecord(fileEntry("f", 0, 1))
                                              .bytes();
        QTest::newRow("directory on a volume beyond the volumes")
            << strayDirectory << -1 << -1 << -1 << false << QString() << QString();
        // The largest numbers, for a file and for a member; only the bounds are checked.
        QTest::newRow("numbers at their limits")
            << oneVolumeFile({volume0, dir, fileEntry("f", 0x7FFFFFFF, 0xFFFFFFFF),
                              memberEntry("m", 0xFFFFFFFF, 0xFFFFFFFF)})
            << -1 << -1 << -1 << false << QString() << QString();
    }

    // Out-of-range numbers are repaired so that no later use indexes outside the arrays.
    void damagedNumbers()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, record);
        QFETCH(int, volume);
        QFETCH(int, subdir);
        QFETCH(bool, member);
        QFETCH(QString, title);
        QFETCH(QString, message);
        LabelHost host;
        QVERIFY(load(file));
        QVERIFY2(boundsProblem().isEmpty(), qPrintable(boundsProblem()));
        // Where no message is expected, none may appear; rows with record -1 check only the
        // bounds.
        if (message.isEmpty() && record >= 0)
            QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
        else if (!message.isEmpty())
            QVERIFY2(hasMessage(host.messages, title, message), qPrintable(messageList(host.messages)));
        if (record < 0)
            return;
        if (volume >= 0)
            QCOMPARE(catalogue.fileRecords[record].volume, quint32(volume));
        if (subdir >= 0)
            QCOMPARE(catalogue.fileRecords[record].subdir, quint32(subdir));
        QCOMPARE(catalogue.fileRecords[record].isArchiveMember(), member);
    }

    void messagesShownOnce_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("messages");
        const Record volume0 = placeholderEntry(0);
        const Record archive = fileEntry("a.zip");
        // Two bad links on one volume give one message.
        QTest::newRow("two bad links on one volume")
            << oneVolumeFile({volume0, archive, memberEntry("m1", 0, 5), memberEntry("m2", 0, 6)})
            << QStringList{QStringLiteral("Please reindex Disk")};
        // Bad links on two volumes give one message per volume, in volume order.
        QTest::newRow("bad links on two volumes")
            << twoVolumeFile({volume0, archive, memberEntry("m1", 0, 9), placeholderEntry(1), fileEntry("b.zip", 1),
                              memberEntry("m2", 1, 99)})
            << QStringList{QStringLiteral("Please reindex One"), QStringLiteral("Please reindex Two")};
        QTest::newRow("two members on wrong volumes")
            << oneVolumeFile({volume0, archive, memberEntry("m1", 4, 1), memberEntry("m2", 5, 1)})
            << QStringList{QStringLiteral("Invalid volume number found for archive file member(s)")};
        QTest::newRow("two inconsistent records")
            << oneVolumeFile({volume0, placeholderEntry(0, 1), fileEntry("f", 0, 9), fileEntry("g", 0, 8)})
            << QStringList{QStringLiteral("Inconsistent subdirectory info found starting at disk Disk")};
    }

    void messagesShownOnce()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, messages);
        LabelHost host;
        QVERIFY(load(file));
        QStringList shown;
        for (const ShownMessage &message : host.messages)
            shown << message.text;
        QCOMPARE(shown, messages);
        QVERIFY2(boundsProblem().isEmpty(), qPrintable(boundsProblem()));
    }

    void impossibleCounts_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("merge");
        const QByteArray body = oneVolumeFile({placeholderEntry(0), fileEntry("f.txt")});
        // No directories at all, not even the root.
        QTest::newRow("no subdirectories") << withCounts(1, 0, 2, body) << false;
        QTest::newRow("no subdirectories, merging") << withCounts(1, 0, 2, body) << true;
        // Counts far beyond what the few bytes of the body could hold.
        QTest::newRow("100 million records") << withCounts(1, 2, 100000000, body) << false;
        QTest::newRow("100 million records, merging") << withCounts(1, 2, 100000000, body) << true;
        QTest::newRow("200 million subdirectories") << withCounts(1, 200000000, 2, body) << false;
        QTest::newRow("300 million volumes") << withCounts(300000000, 2, 2, body) << false;
        QTest::newRow("all counts at the maximum") << withCounts(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, body) << false;
    }

    // Counts the file cannot hold are a damaged file, refused before anything is allocated.
    void impossibleCounts()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, merge);
        LabelHost host;
        if (merge)
            buildMergeTarget();
        const QStringList before = merge ? describeCatalogue() : QStringList();
        // The answer to the merge question, when there is a catalogue to merge into.
        host.answers << 0;
        QVERIFY(!load(file));
        QVERIFY2(hasMessageStarting(host.messages, errorTitle, readErrorPrefix), qPrintable(messageList(host.messages)));
        QVERIFY(!hasMessageStarting(host.messages, errorTitle, QStringLiteral("Not enough memory")));
        QVERIFY(!hasMessageStarting(host.messages, errorTitle, QStringLiteral("Database too large")));
        // The capacities stay small: nothing was allocated for the claimed counts.
        QVERIFY(catalogue.fileCapacity() < 1000000);
        QVERIFY(catalogue.subdirCapacity() < 1000000);
        QVERIFY(catalogue.volumeCapacity() < 1000000);
        if (merge)
            QCOMPARE(describeCatalogue(), before);
        else
            verifyNoCatalogue();
    }

    void truncatedFile_data()
    {
        QTest::addColumn<int>("fillers");
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<bool>("volumeNames");
        // Each row's cut comes from a sample with no fillers or with 3000.
        for (const int fillers : {0, 3000}) {
            const TruncationSample s = truncationSample(fillers);
            const QByteArray sample = fillers ? "long catalogue, " : "short catalogue, ";
            const auto row = [&](const char *where) -> QTestData & {
                return QTest::newRow((sample + where).constData()) << fillers;
            };
            // Cut at the end: volume 1, directory 2, record 5 + fillers. Merged, these shift by
            // the target's one volume, one extra directory and three records.
            const QString atLast = QStringLiteral("1, 2, %1").arg(5 + fillers);
            const QString atLastMerged = QStringLiteral("2, 3, %1").arg(8 + fillers);
            row("in the counts") << s.inCounts << false << "-1, -1, -1" << false;
            // Only a cut in the first volume's name also gives the volume-names message.
            row("in the first volume name") << s.inFirstVolumeName << false << "0, -1, -1" << true;
            row("in the second volume") << s.inSecondVolume << false << "1, -1, -1" << false;
            row("in the third path") << s.inThirdPath << false << "1, 1, -1" << false;
            row("in the flags of record 3") << s.inRecordFlags << false << "1, 2, 3" << false;
            row("before the last line feed") << s.beforeLastLineFeed << false << atLast << false;
            row("merging, in the counts") << s.inCounts << true << "-1, -1, -1" << false;
            row("merging, in the first volume name") << s.inFirstVolumeName << true << "1, -1, -1" << true;
            row("merging, in the third path") << s.inThirdPath << true << "2, 2, -1" << false;
            row("merging, in the flags of record 3") << s.inRecordFlags << true << "2, 3, 6" << false;
            row("merging, before the last line feed") << s.beforeLastLineFeed << true << atLastMerged << false;
            if (fillers) {
                row("in the size of record 1000") << s.inRecord1000Size << false << "1, 2, 1000" << false;
                row("merging, in the size of record 1000") << s.inRecord1000Size << true << "2, 3, 1003" << false;
            }
        }
    }

    // The numbers say where the file broke, also when it is far shorter than its counts promise.
    void truncatedFile()
    {
        QFETCH(int, fillers);
        QFETCH(int, cut);
        QFETCH(bool, merge);
        QFETCH(QString, numbers);
        QFETCH(bool, volumeNames);
        LabelHost host;
        if (merge)
            buildMergeTarget();
        const QStringList before = merge ? describeCatalogue() : QStringList();
        host.answers << 0;
        // Each row rebuilds the sample and loads its first cut bytes.
        QVERIFY(!load(truncationSample(fillers).bytes.left(cut)));
        QVERIFY2(hasMessage(host.messages, errorTitle, readErrorPrefix + numbers), qPrintable(messageList(host.messages)));
        QCOMPARE(hasMessage(host.messages, errorTitle, QStringLiteral("Error reading volume names")), volumeNames);
        // Without a merge the catalogue is replaced once (true); merging, the one replacement is
        // false.
        QCOMPARE(seen->replacements, QList<bool>{!merge});
        if (merge)
            QCOMPARE(describeCatalogue(), before);
        else
            verifyNoCatalogue();
    }

    void sameEntriesOnAnyBudget_data()
    {
        QTest::addColumn<Awkward>("kind");
        QTest::newRow("sizes like flags") << Awkward::FlagLikeSizes;
        QTest::newRow("comments longer than a part") << Awkward::LongComments;
        QTest::newRow("names beyond ASCII") << Awkward::WideNames;
        QTest::newRow("texts beyond ASCII, a few damaged") << Awkward::DamagedTexts;
        // Each damaged name ends a run, and the next run starts after it.
        QTest::newRow("one name in two damaged") << Awkward::MostlyDamaged;
    }

    // Entries found on many threads are those found on one, and what the
    // entry-by-entry reader makes of the file: runs go up to the first
    // damaged text. Undamaged, the catalogue loads as it was built and saves
    // the same bytes; damaged, it saves the same bytes on any budget.
    void sameEntriesOnAnyBudget()
    {
        QFETCH(Awkward, kind);
        LabelHost host;
        buildAwkward(kind);
        const QStringList before = describeCatalogue();
        QString path = tempPath(QStringLiteral("awkward.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        QByteArray saved = readBytes(path);
        // More than 10 MiB.
        QVERIFY(saved.size() > 10 << 20);
        const quint32 records = catalogue.fileRecordCount;
        // entriesStart empties the records, so their count was taken just before.
        const qint64 firstEntry = entriesStart();
        const std::vector<qint64> offsets = entryOffsets(saved, firstEntry, records);
        // The first mark, found before damageMarks replaces them all.
        const qint64 firstDamage = saved.indexOf(damageMark);
        const bool damaged = damageMarks(saved) > 0;
        QCOMPARE(damaged, kind == Awkward::DamagedTexts || kind == Awkward::MostlyDamaged);
        QVERIFY(writeBytes(path, saved));

        EntryBatch batch;
        const std::string_view entries(saved.constData() + firstEntry, size_t(saved.size() - firstEntry));
        // The run ends at the entry holding the first damage. upper_bound finds the first entry
        // starting after it, and one step back is that entry: with damage in entry 7, offsets[7] <
        // firstDamage < offsets[8], so the run holds 7 entries. Undamaged, the run holds every
        // record.
        const auto runEnd =
            damaged ? std::upper_bound(offsets.begin(), offsets.end(), firstDamage) - 1 : offsets.end() - 1;
        // scan over all entry bytes, asked for at most records entries.
        QCOMPARE(batch.scan(entries, records, false), quint32(runEnd - offsets.begin()));

        const QStringList oneByOne = entriesOneByOne(saved, firstEntry, records);
        QCOMPARE(oneByOne.size(), int(records));
        // The ideal thread count is fixed at 8, whatever the machine has.
        setIdealThreadCountOverride(8);
        for (const int threads : {1, 8}) {
            Max_threads = threads;
            clearDatabase(catalogue);
            host.messages.clear();
            const size_t offered = sliceWorkersStarted();
            QVERIFY(readCatalog(catalogue, nullptr, path));
            // Runs that break at once are followed on the loading thread
            // alone, not with a round of worker threads for each.
            if (kind == Awkward::MostlyDamaged)
                QVERIFY(sliceWorkersStarted() - offered < records / 100);
            QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
            QCOMPARE(loadedEntries(), oneByOne);
            if (!damaged)
                QCOMPARE(describeCatalogue(), before);
            QString again = tempPath(QStringLiteral("again.dir"));
            QVERIFY(writeCatalog(catalogue, nullptr, again));
            // Damaged texts are saved as they loaded.
            if (damaged && threads == 1)
                saved = readBytes(again);
            QVERIFY2(readBytes(again) == saved, qPrintable(firstDifference(readBytes(again), saved)));
        }
        // Both overrides go back to their defaults for later tests.
        setIdealThreadCountOverride(std::nullopt);
        Max_threads.setDefault();
    }

    // A header that counts fewer records than the file holds ends the load
    // at its count, wherever that falls among the threads' parts.
    void headerCountEndsTheEntries()
    {
        LabelHost host;
        buildAwkward(Awkward::FlagLikeSizes);
        const quint32 records = catalogue.fileRecordCount;
        QString path = tempPath(QStringLiteral("awkward.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        host.messages.clear();
        QByteArray bytes = readBytes(path);
        // The counts follow the magic and version lines: volumes, directories, records.
        const int counts = bytes.indexOf('\n', bytes.indexOf('\n') + 1) + 1;
        // Two thirds of the records plus 7, written over the record count, the third count and 8
        // bytes past their start.
        const quint32 counted = records * 2 / 3 + 7;
        qToLittleEndian(counted, bytes.data() + counts + 8);
        setIdealThreadCountOverride(8);
        QStringList loaded[2];
        for (const int threads : {1, 8}) {
            Max_threads = threads;
            clearDatabase(catalogue);
            QVERIFY(load(bytes));
            QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
            QCOMPARE(catalogue.fileRecordCount, counted);
            // Index 0 holds the one-thread load, 1 the eight-thread load.
            loaded[threads == 8] = describeCatalogue();
        }
        QCOMPARE(loaded[1], loaded[0]);
        setIdealThreadCountOverride(std::nullopt);
        Max_threads.setDefault();
    }

    void smallFilesInTinyParts_data()
    {
        QTest::addColumn<Small>("kind");
        QTest::newRow("texts, a member and placeholders") << Small::Sample;
        QTest::newRow("numbers holding line feeds") << Small::LineFeedNumbers;
        QTest::newRow("names beyond ASCII, a few damaged") << Small::DamagedNames;
        QTest::newRow("merged") << Small::Merged;
    }

    // Runs of entries cut into parts of a byte load a small file on several
    // threads as one thread does: each thread guesses where its first entry
    // starts and the parts are stitched. The same bytes are saved on any
    // budget; undamaged and unmerged, the bytes loaded.
    void smallFilesInTinyParts()
    {
        QFETCH(Small, kind);
        LabelHost host;
        buildSmall(kind);
        QString path = tempPath(QStringLiteral("small.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        QByteArray bytes = readBytes(path);
        const bool damaged = damageMarks(bytes) > 0;
        QVERIFY(writeBytes(path, bytes));
        const bool merging = kind == Small::Merged;
        const LoadPartSizes tiny{1, 1};
        QByteArray firstSave;
        setIdealThreadCountOverride(8);
        // Budgets of 1, 2, 3 and 8 threads.
        for (const int threads : {1, 2, 3, 8}) {
            loadOnBudget(host, path, threads, merging, tiny);
            if (QTest::currentTestFailed())
                return;
            const QByteArray saved = savedBytes();
            // The one-thread save is the reference for the others.
            if (threads == 1)
                firstSave = saved;
            const QString where = QStringLiteral("%1 threads: ").arg(threads);
            QVERIFY2(saved == firstSave, qPrintable(where + firstDifference(saved, firstSave)));
            // Only undamaged, unmerged files save as the bytes loaded.
            if (!damaged && !merging)
                QVERIFY2(saved == bytes, qPrintable(firstDifference(saved, bytes)));
        }
        setIdealThreadCountOverride(std::nullopt);
        Max_threads.setDefault();
    }

    void sameDirectoriesOnAnyBudget_data()
    {
        QTest::addColumn<Directories>("kind");
        QTest::newRow("volume numbers holding line feeds") << Directories::LineFeedVolumes;
        QTest::newRow("volume numbers beyond the volumes") << Directories::VolumesBeyond;
        QTest::newRow("paths beyond ASCII between plain ones") << Directories::WidePaths;
        QTest::newRow("paths longer than a thread's part") << Directories::LongPaths;
        QTest::newRow("a number across the buffer's end") << Directories::NumberAcross;
        QTest::newRow("a path across the buffer's end") << Directories::PathAcross;
        QTest::newRow("merged") << Directories::Merged;
    }

    // Directories found and copied on many threads are those read one by
    // one: each path as text, each volume moved past a merge target and kept
    // within the loaded ones, and the same bytes saved on any budget.
    void sameDirectoriesOnAnyBudget() { checkDirectoriesOnAnyBudget(); }

    // The same where threads guess their first entry wrongly. A function of
    // its own: each file takes seconds under the sanitizers.
    void sameDirectoriesWhereGuessesGoWrong_data()
    {
        QTest::addColumn<Directories>("kind");
        QTest::newRow("false chains after line feeds in numbers") << Directories::FalseChains;
        QTest::newRow("numbers of line feeds before short paths") << Directories::LineFeedNumbers;
        QTest::newRow("paths holding the bytes of an entry") << Directories::EntryLikePaths;
    }
    void sameDirectoriesWhereGuessesGoWrong() { checkDirectoriesOnAnyBudget(); }

private:
    void checkDirectoriesOnAnyBudget()
    {
        QFETCH(Directories, kind);
        LabelHost host;
        const DirectoryFile file = directoryFile(kind);
        const bool merging = kind == Directories::Merged;
        // Only a file of plain paths and loaded volumes saves as it was.
        const bool savedAsRead = kind == Directories::LineFeedVolumes || kind == Directories::LongPaths
            || kind == Directories::NumberAcross || kind == Directories::PathAcross;
        QString path = tempPath(QStringLiteral("directories.dir"));
        QVERIFY(writeBytes(path, file.bytes));
        // The loaded volumes and directories follow the merge target's.
        if (merging)
            buildMergeTarget();
        // The target's volumes come first, so loaded volume v lands at V0 + v. Loaded directories
        // share the root, so loaded directory k lands at S0 + k, with S0 one less than the
        // target's directory count.
        const quint32 V0 = merging ? catalogue.volumeCount : 0;
        const quint32 S0 = merging ? catalogue.subdirCount - 1 : 0;
        QByteArray firstSave;
        setIdealThreadCountOverride(8);
        for (const int threads : {1, 8}) {
            loadOnBudget(host, path, threads, merging);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(catalogue.subdirCount, S0 + quint32(file.paths.size()));
            // Merging, index S0 + 0 is the target's own last directory, so the comparison starts
            // at 1.
            for (quint32 k = merging ? 1 : 0; k < quint32(file.paths.size()); ++k) {
                const quint32 stored = file.volumes[int(k)];
                // A number past the loaded volumes is clamped to the last: stored 0x0A0A0A0A or 12
                // both give V0 + 11.
                const quint32 volume = k == 0 ? 0 : V0 + std::min(stored, directoryFileVolumes - 1);
                // Compared as bytes where Qt keeps them: a text per path is slow under the sanitizers.
                const QByteArray &written = file.paths[int(k)];
                // Paths kept as written compare as bytes, the others through their text.
                const bool samePath = keepsCanonicalUtf8(viewOf(written))
                    ? catalogue.subdirPathUtf8(S0 + k) == viewOf(written)
                    : catalogue.subdirPathOf(S0 + k) == QString::fromUtf8(written);
                if (!samePath || catalogue.subdirVolumes[S0 + k] != volume)
                    QFAIL(qPrintable(QStringLiteral("directory %1 at %2 threads").arg(k).arg(threads)));
            }
            const QByteArray saved = savedBytes();
            if (threads == 1)
                firstSave = saved;
            QVERIFY2(saved == firstSave, qPrintable(firstDifference(saved, firstSave)));
            if (savedAsRead)
                QVERIFY2(saved == file.bytes, qPrintable(firstDifference(saved, file.bytes)));
        }
        setIdealThreadCountOverride(std::nullopt);
        Max_threads.setDefault();
    }

private slots:
    void directoryRunsAsWalked_data()
    {
        QTest::addColumn<quint32>("volumes");
        QTest::newRow("twelve volumes") << 12u;
        // Every number then looks like a volume's, and guesses go wrong far more often.
        QTest::newRow("every number a volume") << ~0u;
    }

    // Runs of directory entries found on any budget are those a walk finds:
    // a run ends at a path not kept as written, at an entry cut by the end
    // of the bytes, or after as many entries as asked; runs taken one after
    // the other, with the entries they cannot take in between, copy every
    // path and volume number in order.
    void directoryRunsAsWalked()
    {
        QFETCH(quint32, volumes);
        setIdealThreadCountOverride(8);
        for (const quint32 seed : {1u, 2u, 3u}) {
            const QByteArray section = randomDirectorySection(seed);
            const std::vector<WalkedDirectory> entries = walkDirectories(section);
            // The end of the last whole entry; entryStart gives it for every index past the
            // entries.
            const qint64 wholeEnd = entries.back().start + 4 + entries.back().path.size() + 1;
            const auto entryStart = [&](quint32 k) { return k < entries.size() ? entries[k].start : wholeEnd; };
            // The first entry no run may take.
            const auto firstUnkept = std::find_if(entries.begin(), entries.end(), [](const auto &e) { return !e.kept; });
            for (const int threads : {1, 3, 8}) {
                Max_threads = threads;
                for (const quint32 most : {~0u, 1u, 70001u}) {
                    const QString where = QStringLiteral("seed %1, %2 threads, at most %3").arg(seed).arg(threads).arg(most);
                    // At most `most` entries, or all of them.
                    const quint32 last = std::min<quint32>(most, quint32(entries.size()));
                    // The first scan must stop at the first entry not kept, or at last.
                    const quint32 firstRun = std::min<quint32>(last, quint32(firstUnkept - entries.begin()));
                    SubdirBatch batch;
                    PackedTexts paths;
                    // Room for every path and all section bytes.
                    paths.reserve(last, quint64(section.size()));
                    std::vector<quint32> settled(last);
                    qint64 offset = 0;
                    for (quint32 k = 0; k < last;) {
                        const std::string_view rest(section.constData() + offset, size_t(section.size() - offset));
                        // Asks for the entries still wanted; volumes is the count of valid volume
                        // numbers.
                        const quint32 count = batch.scan(rest, most - k, volumes);
                        QVERIFY2(k > 0 || count == firstRun, qPrintable(where));
                        // An entry no run takes must be one not kept. It is copied here as is, and
                        // its number is settled by the same rule.
                        if (count == 0) {
                            QVERIFY2(!entries[k].kept, qPrintable(where));
                            paths.append(viewOf(entries[k].path));
                            settled[k] = entries[k].volume ^ k;
                            offset = entryStart(++k);
                            continue;
                        }
                        // The callback gets the run's entry index and the stored number; the XOR
                        // with k + entry turns a wrong index into a wrong settled value.
                        batch.copyPaths(paths, settled.data() + k,
                                   [k](quint32 entry, quint32 stored) { return stored ^ (k + entry); });
                        k += count;
                        // The bytes scanned must end exactly where the next entry starts.
                        QVERIFY2(offset + batch.scannedBytes() == entryStart(k), qPrintable(where));
                        offset = entryStart(k);
                    }
                    QVERIFY2(paths.size() == last, qPrintable(where));
                    for (quint32 k = 0; k < last; ++k) {
                        if (paths.utf8(k) != viewOf(entries[k].path)
                            || settled[k] != (entries[k].volume ^ k))
                            QFAIL(qPrintable(QStringLiteral("directory %1, %2").arg(k).arg(where)));
                    }
                }
            }
        }
        setIdealThreadCountOverride(std::nullopt);
        Max_threads.setDefault();
    }

    void entriesAcrossReadBuffers_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::newRow("whole file") << QString();
        QTest::newRow("in the entry across the first buffer's end") << QStringLiteral("across");
        QTest::newRow("in a name in the second buffer") << QStringLiteral("name");
        QTest::newRow("after the line feed of an entry in the second buffer") << QStringLiteral("after");
    }

    // Entries decoded in runs come back as those read one by one: the whole
    // catalogue, and where a cut file breaks.
    void entriesAcrossReadBuffers()
    {
        QFETCH(QString, cut);
        LabelHost host;
        buildAcrossBuffers();
        const QStringList before = describeCatalogue();
        QString path = tempPath(QStringLiteral("large.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        const QByteArray saved = readBytes(path);
        const quint32 records = catalogue.fileRecordCount;
        const quint32 volumes = catalogue.volumeCount;
        const quint32 subdirs = catalogue.subdirCount;
        // More than 12 MiB, so entries lie beyond the first 8 MiB.
        QVERIFY(saved.size() > 12 << 20);
        if (cut.isEmpty()) {
            clearDatabase(catalogue);
            QVERIFY(readCatalog(catalogue, nullptr, path));
            QCOMPARE(describeCatalogue(), before);
            QVERIFY(writeCatalog(catalogue, nullptr, path));
            QVERIFY2(readBytes(path) == saved, qPrintable(firstDifference(readBytes(path), saved)));
            return;
        }
        // Counts were taken first, because entriesStart empties the records.
        const std::vector<qint64> offsets = entryOffsets(saved, entriesStart(), records);
        QCOMPARE(offsets.back(), qint64(saved.size()));
        const qint64 bufferEnd = 8 << 20;
        // The entry across the first buffer's end: the last one starting at or before 8 MiB.
        const auto across = std::find_if(offsets.begin(), offsets.end(), [&](qint64 at) { return at > bufferEnd; }) - 1;
        quint32 broken = quint32(across - offsets.begin());
        // Past the buffer's end, before the entry's own.
        qint64 at = std::min(bufferEnd + 1, *(across + 1) - 1);
        // name: 50000 entries later, 3 bytes into the first line after the 26 fixed bytes.
        if (cut == QLatin1String("name")) {
            broken += 50000;
            at = offsets[broken] + 26 + 3;
        } else if (cut == QLatin1String("after")) {
            // after: 60000 entries later, exactly at an entry's start, so the cut follows a line
            // feed.
            broken += 60000;
            at = offsets[broken];
        }
        clearDatabase(catalogue);
        QVERIFY(!load(saved.left(int(at))));
        // The last volume and directory, then the index of the entry cut short.
        const QString numbers = QStringLiteral("%1, %2, %3").arg(volumes - 1).arg(subdirs - 1).arg(broken);
        QVERIFY2(hasMessage(host.messages, errorTitle, readErrorPrefix + numbers), qPrintable(messageList(host.messages)));
        verifyNoCatalogue();
    }

    // A FIFO would keep the reader waiting for a writer; it is refused
    // unopened, before the merge question, and a loaded catalogue stays.
    void catalogueFromPipeIsRefused()
    {
        LabelHost host;
        const QString pipe = tempPath(QStringLiteral("pipe.dir"));
        // WatchedFifo records whether a reader ever opened the pipe.
        const WatchedFifo fifo(pipe);
        QVERIFY(fifo.made());
        const auto refusedAlone = [&] {
            QCOMPARE(host.messages.size(), 1);
            QCOMPARE(host.messages.first().icon, CatalogHost::Icon::Critical);
            QCOMPARE(host.messages.first().title, errorTitle);
            QCOMPARE(host.messages.first().text,
                     QStringLiteral("Can't open input file %1: it is a named pipe (FIFO), not a regular file").arg(pipe));
        };
        QVERIFY(!readCatalog(catalogue, nullptr, pipe));
        refusedAlone();
        verifyNoCatalogue();

        // The same refusal with a catalogue to merge into, which must stay as it was.
        buildMergeTarget();
        const QStringList before = describeCatalogue();
        host.messages.clear();
        QVERIFY(!readCatalog(catalogue, nullptr, pipe));
        refusedAlone();
        QCOMPARE(describeCatalogue(), before);
        // The pipe was never opened.
        QVERIFY(!fifo.readerCame());
    }

    void tooLargeForMemory()
    {
        LabelHost host;
        // Memory holds three records: the volume's, a and b.
        catalogBuilder::start(20, 10, 10);
        catalogBuilder::beginVolume(QStringLiteral("Mem"));
        catalogBuilder::addFile(QStringLiteral("a"));
        catalogBuilder::addFile(QStringLiteral("b"));
        catalogBuilder::endVolume();
        const QStringList before = describeCatalogue();
        QList<Record> records{placeholderEntry(0)};
        for (int i = 1; i < 30; ++i)
            records << fileEntry("f" + QByteArray::number(i));
        const QByteArray file = CatalogFileWriter()
                                    .currentHeader(1, 1, 30)
                                    .currentVolume("Big", 1000, 10, 29, 0, QDate(2020, 1, 1))
                                    .currentSubdir(0, "Root")
                                    .bytes();
        CatalogFileWriter w;
        w.raw(file);
        for (const Record &record : records)
            w.currentRecord(record);
        // No memory is available, so the catalogue cannot grow.
        setAvailableMemoryOverride(0);
        host.answers << 0;
        QVERIFY(!load(w.bytes()));
        QVERIFY(hasMessageStarting(host.messages, errorTitle, QStringLiteral("Not enough memory to set maximum")));
        // 33 files are the file's 30 records plus memory's 3; 1 directory, since the root is
        // shared; 2 volumes, one from each.
        QVERIFY2(hasMessage(host.messages, errorTitle,
                            QStringLiteral("Database too large, requires 33 files, 1 subdirectories, 2 disks")),
                 qPrintable(messageList(host.messages)));
        QCOMPARE(describeCatalogue(), before);
    }

    void cannotOpenInput()
    {
        LabelHost host;
        const QString missing = tempPath(QStringLiteral("absent.dir"));
        QVERIFY(!readCatalog(catalogue, nullptr, missing));
        QVERIFY(hasMessage(host.messages, errorTitle, QStringLiteral("Can't open input file %1").arg(missing)));
        // Without a catalogue to merge into, the failure leaves none.
        QCOMPARE(catalogue.volumeCount, 0u);

        buildMergeTarget();
        const QStringList before = describeCatalogue();
        host.messages.clear();
        // Merge is chosen, and the missing file leaves the target as it was.
        host.answers << 0;
        QVERIFY(!readCatalog(catalogue, nullptr, missing));
        QVERIFY(hasMessage(host.messages, errorTitle, QStringLiteral("Can't open input file %1").arg(missing)));
        QCOMPARE(describeCatalogue(), before);
    }

    void refusedFileKeepsMergeTarget()
    {
        LabelHost host;
        buildMergeTarget();
        const QStringList before = describeCatalogue();
        host.answers << 0;
        // A first line that is not the magic.
        QVERIFY(!load("not a catalogue\n9.3\n"));
        QVERIFY(hasMessageStarting(host.messages, errorTitle, QStringLiteral("%1 is not a KESTRAVA database!")
                                                                  .arg(QDir::toNativeSeparators(
                                                                      tempPath(QStringLiteral("load.dir"))))));
        QCOMPARE(describeCatalogue(), before);
        // The merge target was kept, never replaced.
        QCOMPARE(seen->replacements, QList<bool>{false});
    }

    void mergeQuestion_data()
    {
        QTest::addColumn<int>("answer"); // -1: the default button
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("volumes");
        QTest::addColumn<bool>("modified");
        // 0 merges, 1 discards, 2 cancels.
        QTest::newRow("merge") << 0 << true << QStringList{QStringLiteral("Mem"), QStringLiteral("File")} << true;
        QTest::newRow("default merges") << -1 << true << QStringList{QStringLiteral("Mem"), QStringLiteral("File")} << true;
        // Discarding leaves only the file's volume, loaded unmodified.
        QTest::newRow("discard") << 1 << true << QStringList{QStringLiteral("File")} << false;
        QTest::newRow("cancel") << 2 << false << QStringList{QStringLiteral("Mem")} << true;
    }

    void mergeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, loaded);
        QFETCH(QStringList, volumes);
        QFETCH(bool, modified);
        LabelHost host;
        buildMergeTarget();
        setModified(catalogue, true);
        seen->clear();
        const QStringList before = describeCatalogue();
        // With nothing queued, the host gives its scripted answer, which the row expects to be the
        // default button.
        if (answer >= 0)
            host.answers << answer;
        const QByteArray file = CatalogFileWriter()
                                    .currentHeader(1, 1, 2)
                                    .currentVolume("File", 1000, 10, 1, 0, QDate(2020, 1, 1))
                                    .currentSubdir(0, "Root")
                                    .currentRecord(placeholderEntry(0))
                                    .currentRecord(fileEntry("file.txt"))
                                    .bytes();

        QCOMPARE(load(file), loaded);
        QVERIFY(!host.messages.isEmpty());
        // The unsaved-changes warning is the question's informative text.
        QCOMPARE(host.messages.first().text, QStringLiteral("Merge with in-memory database?"));
        QCOMPARE(host.messages.first().informativeText,
                 QStringLiteral("<b>The current database has changes which have not been saved.</b>"));
        // One question with three buttons, the first two Merge and Discard.
        QCOMPARE(host.buttonSets.size(), 1);
        QCOMPARE(host.buttonSets[0].size(), 3);
        QCOMPARE(host.buttonSets[0].mid(0, 2), (QStringList{QStringLiteral("Merge databases"), QStringLiteral("Discard current database")}));
        QCOMPARE(host.messages.size(), 1);
        QStringList names;
        for (quint32 v = 0; v < catalogue.volumeCount; ++v)
            names << catalogue.volumeRecords[v].name;
        QCOMPARE(names, volumes);
        QCOMPARE(catalogue.databaseModified, modified);
        QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
        if (!loaded) {
            QCOMPARE(describeCatalogue(), before);
            // Canceling reports no event at all.
            QVERIFY2(seen->eventNames.isEmpty(), qPrintable(seen->eventNames.join(QLatin1Char(' '))));
        } else {
            QCOMPARE(seen->replacements.size(), 1);
            // One replacement, true only for discard.
            QCOMPARE(seen->replacements, QList<bool>{answer == 1});
        }
    }

    // Memory: two volumes, five subdirectories, 100 records; the file adds three volumes.
    void mergeRenumbers()
    {
        using namespace catalogBuilder;
        LabelHost host;
        // Memory: M0 with directories a and b, whose files are records 3 to 49 in a; M1 with c and
        // d, whose files are records 53 to 99 in d.
        start();
        beginVolume(QStringLiteral("M0"));
        const quint32 a = addDirectory(QStringLiteral("a"));
        addDirectory(QStringLiteral("b"));
        while (catalogue.fileRecordCount < 50)
            addFile(QStringLiteral("m0-%1").arg(catalogue.fileRecordCount), a);
        endVolume();
        beginVolume(QStringLiteral("M1"));
        addDirectory(QStringLiteral("c"));
        const quint32 d = addDirectory(QStringLiteral("d"));
        while (catalogue.fileRecordCount < 100)
            addFile(QStringLiteral("m1-%1").arg(catalogue.fileRecordCount), d);
        endVolume();
        QCOMPARE(catalogue.subdirCount, 5u);
        const QStringList before = describeCatalogue();
        const quint32 realBefore = catalogue.realFileCount;

        CatalogFileWriter w;
        // The file: 3 volumes, 4 directories (Root, x, y, z) and 11 records.
        w.currentHeader(3, 4, 11);
        for (const char *name : {"F0", "F1", "F2"})
            w.currentVolume(name, 1000, 10, 1, 1, QDate(2020, 1, 1));
        w.currentSubdir(0, "Root").currentSubdir(0, "x").currentSubdir(1, "y").currentSubdir(2, "z");
        w.currentRecord(placeholderEntry(0)).currentRecord(placeholderEntry(0, 1)).currentRecord(fileEntry("x.txt", 0, 1));
        // a.zip is the file's record 3, which the member's link points at.
        w.currentRecord(fileEntry("a.zip")).currentRecord(memberEntry("in.doc", 0, 3));
        w.currentRecord(placeholderEntry(1)).currentRecord(placeholderEntry(1, 2)).currentRecord(fileEntry("y.txt", 1, 2));
        w.currentRecord(placeholderEntry(2)).currentRecord(placeholderEntry(2, 3)).currentRecord(fileEntry("z.txt", 2, 3));
        host.answers << 0;
        QVERIFY(load(w.bytes()));

        // 5 volumes = 2 + 3; 8 directories = 5 + 3, the root shared; 111 records = 100 + 11.
        QCOMPARE(catalogue.volumeCount, 5u);
        QCOMPARE(catalogue.subdirCount, 8u);
        QCOMPARE(catalogue.fileRecordCount, 111u);
        // Real files added: x.txt, a.zip, in.doc, y.txt and z.txt; the six placeholders do not
        // count.
        QCOMPARE(catalogue.realFileCount, realBefore + 5);
        QCOMPARE(describeCatalogue().mid(1, 2), before.mid(1, 2)); // the first two volumes
        for (quint32 i = 0; i < 100; ++i)
            QCOMPARE(describeRecord(i), before[int(1 + 2 + 5 + i)]);
        // Loaded directories 1 to 3 become 5 to 7, on volumes 0 to 2, which become 2 to 4: s - 3.
        for (quint32 s = 5; s < 8; ++s)
            QCOMPARE(catalogue.subdirVolumes[s], s - 3);
        QCOMPARE(catalogue.subdirPathOf(5), QStringLiteral("x"));
        QCOMPARE(catalogue.subdirPathOf(7), QStringLiteral("z"));
        // Volumes shift by 2 and directories by 4 (1→5, 2→6, 3→7); the member's link shifts by 100
        // records, 3→103.
        const quint32 volumes[] = {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4};
        const quint32 subdirs[] = {0, 5, 5, 0, 103, 0, 6, 6, 0, 7, 7};
        for (quint32 i = 0; i < 11; ++i) {
            QCOMPARE(catalogue.fileRecords[100 + i].volume, volumes[i]);
            QCOMPARE(catalogue.fileRecords[100 + i].subdir, subdirs[i]);
        }
        QVERIFY(catalogue.fileRecords[104].isArchiveMember());
        // Each loaded volume's first record, shifted by 100.
        QCOMPARE(catalogue.volumeRecords[2].firstFile, 100u);
        QCOMPARE(catalogue.volumeRecords[3].firstFile, 105u);
        QCOMPARE(catalogue.volumeRecords[4].firstFile, 108u);
        QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
        QVERIFY(catalogue.databaseModified);
        QCOMPARE(host.messages.size(), 1); // the question; no duplicates, so the purge is silent
        QCOMPARE(host.messages[0].text, QStringLiteral("Merge with in-memory database?"));
        QCOMPARE(host.messages[0].informativeText, QString()); // nothing was modified
    }

    void mergeKeepsBothCataloguesTexts_data()
    {
        QTest::addColumn<QByteArray>("volume");
        QTest::addColumn<QString>("purged");
        QTest::newRow("new volume") << QByteArray("File") << QString();
        // The older "Large" holds most of the text bytes: purging it moves every other text.
        QTest::newRow("duplicate of the largest volume purged") << QByteArray("Large") << QStringLiteral("Large");
    }
    void mergeKeepsBothCataloguesTexts()
    {
        QFETCH(QByteArray, volume);
        QFETCH(QString, purged);
        LabelHost host;
        const QString path = tempPath(QStringLiteral("merged.dir"));
        // Twenty files, each with texts of about 1 KB.
        QVERIFY(writeBytes(path, fileWithLargeTexts(volume, 20)));
        Catalogue own;
        // Loaded alone, own gives the file's texts as they must appear after the merge.
        QVERIFY(readCatalog(own, nullptr, path));
        catalogBuilder::start();
        addVolumeWithTexts(QStringLiteral("Mem"), QDate(2020, 1, 1));
        addVolumeWithTexts(QStringLiteral("Large"), QDate(2019, 1, 1), QString(2000, QLatin1Char('l')));
        addVolumeWithTexts(QStringLiteral("After"), QDate(2020, 1, 1));
        // Memory's records without the purged volume's, then the file's.
        const QStringList expected = recordTexts(catalogue, purged) + recordTexts(own);
        const quint64 usedBytes = catalogue.texts.usedBytes() + own.texts.usedBytes();

        host.answers << 0;
        QVERIFY(readCatalog(catalogue, nullptr, path));
        QCOMPARE(recordTexts(catalogue), expected);
        // Purging the volume padded with 2000-character fillers frees more than half of the text
        // bytes.
        if (!purged.isEmpty())
            QVERIFY(catalogue.texts.usedBytes() < usedBytes / 2);
        QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
    }

    void failedMergeKeepsTexts_data()
    {
        QTest::addColumn<int>("record");   // the record cut short
        QTest::addColumn<int>("fraction"); // how much of it is left, in percent
        QTest::newRow("in the first file") << 0 << 50;
        QTest::newRow("at the start of file 10") << 10 << 0;
        QTest::newRow("in the comment of file 10") << 10 << 40;
        QTest::newRow("in the last file") << 29 << 70;
        QTest::newRow("near the end of the last file") << 29 << 99;
    }
    // The merged records read so far hold most of the text bytes; taking them
    // back gives that room back and moves the catalogue's own texts.
    void failedMergeKeepsTexts()
    {
        QFETCH(int, record);
        QFETCH(int, fraction);
        LabelHost host;
        catalogBuilder::start();
        addVolumeWithTexts(QStringLiteral("Mem"), QDate(2020, 1, 1));
        addVolumeWithTexts(QStringLiteral("Mem2"), QDate(2021, 1, 1));
        const QStringList before = describeCatalogue();
        QString path = tempPath(QStringLiteral("before.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        const QByteArray saved = readBytes(path);
        const quint64 usedBytes = catalogue.texts.usedBytes();
        QList<int> starts;
        const QByteArray file = fileWithLargeTexts("File", 30, &starts);
        // Cut inside the chosen record, at fraction percent of its length: 50 in file 0 is
        // starts[0] + (starts[1] - starts[0]) / 2.
        const int cut = starts[record] + (starts[record + 1] - starts[record]) * fraction / 100;
        QVERIFY(cut < file.size());

        host.answers << 0;
        QVERIFY(!load(file.left(cut)));
        QVERIFY2(hasMessageStarting(host.messages, errorTitle, readErrorPrefix), qPrintable(messageList(host.messages)));
        QCOMPARE(describeCatalogue(), before);
        QCOMPARE(consistencyProblem(), QString());
        // The text store is no larger than before the failed merge.
        QVERIFY(catalogue.texts.usedBytes() <= usedBytes);
        path = tempPath(QStringLiteral("after.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        QVERIFY2(readBytes(path) == saved, qPrintable(firstDifference(readBytes(path), saved)));
    }

    void mergePurgesDuplicates()
    {
        using namespace catalogBuilder;
        LabelHost host;
        start();
        // Memory's Alpha, indexed 2020.
        beginVolume(QStringLiteral("Alpha"), QDate(2020, 1, 1));
        addFile(QStringLiteral("old.txt"));
        endVolume();
        beginVolume(QStringLiteral("Beta"));
        addFile(QStringLiteral("beta.txt"));
        endVolume();
        // The file's Alpha, indexed 2022.
        const QByteArray file = CatalogFileWriter()
                                    .currentHeader(1, 1, 2)
                                    .currentVolume("Alpha", 1000, 10, 1, 0, QDate(2022, 1, 1))
                                    .currentSubdir(0, "Root")
                                    .currentRecord(placeholderEntry(0))
                                    .currentRecord(fileEntry("new.txt"))
                                    .bytes();
        host.answers << 0;
        QVERIFY(load(file));
        // Memory's older Alpha is purged: Beta moves to 0, and the loaded Alpha follows at 1.
        QCOMPARE(catalogue.volumeCount, 2u);
        QCOMPARE(catalogue.volumeRecords[0].name, QStringLiteral("Beta"));
        QCOMPARE(catalogue.volumeRecords[1].name, QStringLiteral("Alpha"));
        QCOMPARE(catalogue.volumeRecords[1].dateIndexed, QDate(2022, 1, 1));
        // Records: Beta's placeholder, beta.txt, Alpha's placeholder, new.txt.
        QCOMPARE(catalogue.fileRecordCount, 4u);
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[3]), QStringLiteral("new.txt"));
        QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
        QVERIFY(hasMessage(host.messages, QStringLiteral("Duplicates removed"),
                           QStringLiteral("1 duplicate volume name was found and removed")));
        QVERIFY(catalogue.databaseModified);
    }
};

QTEST_GUILESS_MAIN(CatalogFileTest)
#include "tst_catalogFile.moc"
