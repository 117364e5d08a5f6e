/*
 * Tests the walk that indexes a folder as one volume of the catalogue. initTestCase builds a small
 * volume tree and a large odd tree in a temporary folder, with set modification times, names that
 * are not UTF-8, links, a FIFO, a locked directory and a sparse file. Each test prepares the
 * catalogue with beginVolume, walks a tree into volume 1, raises the volume count itself, and
 * checks the result with verifyConsistent. It then compares the result with an independent nftw
 * scan, with a hand-made listing of the walk order, or with the same walk run without worker
 * threads, down to the bytes of the saved catalogue file. Stops are requested through a StopToken
 * from the walk's own callbacks.
 */
#include "catalog/catalogFile/byteStreams.h"
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/fileTypes/extractionFlags.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "catalog/options/optionValues.h"
#include "indexing/directoryWalk.h"
#include "indexing/walkExtraction.h"
#include "platform/availableMemory.h"
#include "readers/extractionDispatcher.h"
#include "readers/fileLocation.h"
#include "readers/readerTable.h"
#include "scriptedHost.h"

#include <QtTest>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 5 GiB, more than 32 bits can hold, so a size cut to 32 bits would show. The file is made with
// resize, so it holds no written data.
const quint64 sparseSize = 5ULL << 30;

// What the file system holds below a start directory, read independently of the walk.
struct FsEntry
{
    QString dir;  // relative to the start directory, "" for the start directory itself
    QString name;
    // Directories keep size 0 and time -1, since only files get a size and time.
    bool isDir = false;
    quint64 size = 0;
    QDate date;
    // Milliseconds since local midnight, including the millisecond part of the modification time.
    int time = -1;

    // Top entries have an empty dir, so they give "/name", which is the same form storedDir gives
    // for the volume root.
    QString path() const { return dir + QLatin1Char('/') + name; }
};

// nftw's callback takes no user pointer, so scan points this at its own vector for the length of
// the call and resets it afterwards.
std::vector<FsEntry> *scanned = nullptr;
// The byte length of the encoded start path, which is cut from every path nftw reports.
int scanRootLength = 0;

// Uses localtime_r, so the TZ set in initTestCase applies. Example: old.txt at -2 s plus 500000000
// ns is 00:59:58 CET on 1970-01-01, giving 3598000 + 500 = 3598500.
void setExpectedTime(FsEntry &entry, const struct timespec &modified)
{
    struct tm local {};
    const time_t seconds = modified.tv_sec;
    QVERIFY(localtime_r(&seconds, &local));
    entry.date = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    entry.time = QTime(local.tm_hour, local.tm_min, local.tm_sec).msecsSinceStartOfDay()
        + int(modified.tv_nsec / 1000000);
}

// Always returns 0, so nftw goes on past every entry, unreadable ones included.
int visit(const char *path, const struct stat *status, int kind, struct FTW *)
{
    const QByteArray relative = QByteArray(path).mid(scanRootLength);
    // The start directory itself reports as an empty relative path and is not an entry.
    if (relative.isEmpty())
        return 0;
    // The relative path always begins with "/" because the root has no trailing slash, so slash is
    // at least 0 and top entries get dir "".
    const int slash = relative.lastIndexOf('/');
    FsEntry entry;
    entry.dir = QString::fromUtf8(relative.left(slash));
    entry.name = QString::fromUtf8(relative.mid(slash + 1));
    // Starts as the link's own status. For a link it is replaced below by the status of the link's
    // target.
    struct stat target = *status;
    // FTW_DNR, an unreadable directory such as /locked, still counts as a directory.
    if (kind == FTW_D || kind == FTW_DNR) {
        entry.isDir = true;
    } else if (kind == FTW_SL) {
        // With FTW_PHYS, links are reported rather than followed. A link to a regular file counts
        // as a file with its target's size and time, while dangling links, loops and links to
        // directories are dropped.
        if (stat(path, &target) != 0 || !S_ISREG(target.st_mode))
            return 0;
    } else if (kind != FTW_F || !S_ISREG(status->st_mode)) {
        return 0;
    }
    if (!entry.isDir) {
        entry.size = quint64(target.st_size);
        setExpectedTime(entry, target.st_mtim);
    }
    scanned->push_back(entry);
    return 0;
}

// A second reading of the tree that shares no code with the walk. FTW_PHYS keeps nftw out of
// linked directories such as /linkdir and /docs/2020/up. 32 is the most descriptors it keeps open.
std::vector<FsEntry> scan(const QString &start)
{
    std::vector<FsEntry> entries;
    scanned = &entries;
    const QByteArray root = QFile::encodeName(start);
    scanRootLength = root.size();
    nftw(root.constData(), visit, 32, FTW_PHYS);
    scanned = nullptr;
    return entries;
}

// A path is hidden if any part starts with a dot. So "/.cache/deep/deeper.txt" is hidden by
// ".cache" alone.
bool isHiddenPath(const QString &path)
{
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part.startsWith(QLatin1Char('.')))
            return true;
    return false;
}

// Matches the directory itself or anything below it. The added "/" keeps "/docs" from covering a
// sibling such as "/docsx".
bool isInside(const QString &path, const QStringList &directories)
{
    for (const QString &directory : directories)
        if (path == directory || path.startsWith(directory + QLatin1Char('/')))
            return true;
    return false;
}

// One comparable line per file, e.g. "/docs | letter.doc | 123 | <ISO date> | <ms>". The first arg
// fills %1 and %2, and each later arg fills the lowest placeholder still open.
QString fileLine(const QString &dir, const QString &name, quint64 size, const QDate &date, int time)
{
    return QStringLiteral("%1 | %2 | %3 | %4 | %5").arg(dir, name).arg(size).arg(date.toString(Qt::ISODate)).arg(time);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// Sets access and modification time alike. AT_SYMLINK_NOFOLLOW means a link's own times would
// change, not its target's.
void setModified(const QByteArray &path, qint64 seconds, long nanoseconds)
{
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    QVERIFY2(utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW) == 0, path.constData());
}

// A catalogue holding one earlier volume, with volume 1 started as the indexing window does.
void beginVolume()
{
    // Each test starts from the default options and an emptied catalogue, so no earlier walk leaks
    // into the counts.
    setCoreOptionDefaults();
    clearDatabase(catalogue);
    QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10)); // small, so the walk has to grow the arrays
    CatalogueAppender appender(catalogue, nullptr);
    // Volume 0 is begun and ended empty, and volume 1 is begun and left open for the walk.
    // verifyConsistent relies on this: volume 1 starts at record 1 with a placeholder, and volume
    // 0 has no files.
    for (int volume = 0; volume < 2; ++volume) {
        if (volume == 1)
            appender.endVolume();
        QVERIFY(appender.beginVolume(
            VolumeRecord{0, 0, QStringLiteral("Disk%1").arg(volume), 0, 0, QDate::currentDate(), 0}));
    }
}

// Subdirectory 0 is the volume root and is shown as an empty string, matching the "" dir of
// FsEntry.
QString storedDir(quint32 subdir)
{
    return subdir == 0 ? QString() : catalogue.subdirPathOf(subdir);
}

// The walked volume's files as lines, in catalogue order.
QStringList recordedFiles()
{
    QStringList lines;
    // Starts one past firstFile to skip the placeholder that opens volume 1.
    for (quint32 i = catalogue.volumeRecords[1].firstFile + 1; i < catalogue.fileRecordCount; ++i) {
        const FileRecord &record = catalogue.fileRecords[i];
        if (!record.isPlaceholder())
            lines << fileLine(storedDir(record.subdir), catalogue.texts.name(record), record.size, record.date,
                              record.time);
    }
    return lines;
}

QStringList recordedDirs()
{
    QStringList dirs;
    // Subdirectory 0, the root, is not listed. All others belong to volume 1, because volume 0 is
    // left empty.
    for (quint32 subdir = 1; subdir < catalogue.subdirCount; ++subdir)
        dirs << catalogue.subdirPathOf(subdir);
    return dirs;
}

// What any walk, finished or stopped, must leave behind.
void verifyConsistent()
{
    // Two volumes: the empty one from beginVolume and the walked one, counted by the caller after
    // the walk.
    QCOMPARE(catalogue.volumeCount, 2u);
    const quint32 first = catalogue.volumeRecords[1].firstFile;
    QCOMPARE(first, 1u);
    QVERIFY(catalogue.fileRecords[first].isPlaceholder());
    quint32 files = 0;
    quint32 owner = 0; // the subdirectory whose placeholder came last
    std::set<quint32> placeholders;
    // Every record after the volume's first must belong to volume 1. owner starts at 0, so root
    // files must come before the first placeholder, and each later file must carry the
    // subdirectory of the nearest placeholder above it.
    for (quint32 i = first + 1; i < catalogue.fileRecordCount; ++i) {
        const FileRecord &record = catalogue.fileRecords[i];
        QCOMPARE(record.volume, 1u);
        QVERIFY2(record.subdir < catalogue.subdirCount, qPrintable(catalogue.texts.name(record)));
        if (record.isPlaceholder()) {
            QVERIFY2(record.subdir > 0, "a subdirectory placeholder names the root");
            QVERIFY2(placeholders.insert(record.subdir).second, "two placeholders for one subdirectory");
            owner = record.subdir;
            continue;
        }
        ++files;
        QVERIFY2(record.subdir == owner,
                 qPrintable(catalogue.texts.name(record) + QStringLiteral(" does not follow its placeholder")));
        // A freshly walked file carries only the long-name flag, no edit flags, and no comment,
        // category or extra text.
        QCOMPARE(record.flags, quint16(FileRecord::longName));
        QCOMPARE(record.editFlags, quint16(0));
        for (const RecordText kind : {RecordText::comment, RecordText::category, RecordText::extraInfo})
            QVERIFY(catalogue.texts.text(record, kind).isEmpty());
        const QString name = catalogue.texts.name(record);
        // The extension is what follows the last dot: "archive.tar.gz" gives "gz", and "README"
        // gives an empty extension.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        QCOMPARE(catalogue.texts.extension(record), dot < 0 ? QString() : name.mid(dot + 1));
    }
    // Exactly one placeholder per subdirectory, since the root has none.
    QCOMPARE(quint32(placeholders.size()), catalogue.subdirCount - 1);
    for (quint32 subdir = 1; subdir < catalogue.subdirCount; ++subdir) {
        QCOMPARE(catalogue.subdirVolumes[subdir], 1u);
        QVERIFY2(placeholders.count(subdir), qPrintable(catalogue.subdirPathOf(subdir) + QStringLiteral(" has no placeholder")));
        // Stored paths look like "/docs/2020": a leading slash and no trailing one.
        QVERIFY(catalogue.subdirPathOf(subdir).startsWith(QLatin1Char('/')));
        QVERIFY(!catalogue.subdirPathOf(subdir).endsWith(QLatin1Char('/')));
    }
    // The volume record and realFileCount must both equal the files counted here. Volume 0
    // contributes none.
    QCOMPARE(catalogue.volumeRecords[1].files, files);
    QCOMPARE(catalogue.realFileCount, files);
    QCOMPARE(catalogue.volumeRecords[1].subdirs, catalogue.subdirCount - 1);
    QCOMPARE(catalogue.volumeRecords[0].files, 0u);
    QCOMPARE(catalogue.volumeRecords[0].subdirs, 0u);
}

// Empties a directory by descriptors: the paths below it may be too long to name whole.
void removeBelow(int directory)
{
    // Works on a duplicate because closedir also closes the descriptor handed to fdopendir, and
    // the caller still needs the original.
    const int listing = dup(directory);
    DIR *stream = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!stream)
        return;
    // All names are gathered and the stream is closed before anything is removed, so removal never
    // changes a listing that is still being read.
    std::vector<QByteArray> names;
    while (const dirent *entry = readdir(stream)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    closedir(stream);
    for (const QByteArray &name : names) {
        // O_NOFOLLOW together with O_DIRECTORY makes links and plain files fail to open. They are
        // then unlinked rather than followed, so nothing outside the folder is touched.
        const int child = openat(directory, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) {
            unlinkat(directory, name.constData(), 0);
            continue;
        }
        // Recursion goes one level per directory, each opened relative to its parent. So trees
        // whose full paths pass PATH_MAX, as in deeperThanPathLimit, can still be emptied.
        removeBelow(child);
        close(child);
        unlinkat(directory, name.constData(), AT_REMOVEDIR);
    }
}

// Empties a folder whatever way the test ends, so that it can be removed.
struct TreeRemover
{
    QByteArray folder;
    ~TreeRemover()
    {
        // Only empties the folder. The folder itself stays for its owner, a QTemporaryDir, to
        // remove.
        const int directory = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory >= 0) {
            removeBelow(directory);
            close(directory);
        }
    }
};

// Unmounts what a test mounted, whatever way the test ends.
struct MountGuard
{
    QByteArray target;
    ~MountGuard()
    {
        // An empty target means the mount failed or never happened. MNT_DETACH detaches even when
        // the mount is still busy.
        if (!target.isEmpty())
            umount2(target.constData(), MNT_DETACH);
    }
};

// The first bytes a reader read of each file, by recorded name.
QHash<QString, QByteArray> readByReader;

// Reads at most 16 bytes of whatever stream the dispatcher hands over. The 6-byte "inside" comes
// back whole, while a 1000-byte run of 'x' gives 16 of them. Results are keyed by recorded name,
// so a later file of the same name would overwrite an earlier one.
ExtractResult readFirstBytes(ExtractionContext &, const ReaderFile &file)
{
    QByteArray bytes;
    for (int c = 0; bytes.size() < 16 && (c = file.in.getByte()) >= 0;)
        bytes.append(char(c));
    readByReader.insert(file.name, bytes);
    return ExtractResult::Done;
}

// While it lives, every file of a known type a walk records goes through the
// dispatcher to one reader, with the user's flags for every type at `flags`.
struct ReaderForEveryType
{
    // Every slot of the table holds readFirstBytes, so each known type ends up in the same reader.
    FileInfoReaders readers{};
    ExtractionSettings settings;
    ExtractionContext context{catalogue};

    explicit ReaderForEveryType(DirectoryWalk &walk, int flags = allExtractionFlags)
    {
        readers.fill(readFirstBytes);
        // Installed for the whole program while this object lives. The destructor uninstalls it,
        // so later tests see the built-in table again.
        setFileInfoReaders(&readers);
        settings.typeFlags.fill(flags);
        context.settings = settings;
        // Clears the bytes read in earlier tests, so an absent name really means "not read".
        readByReader.clear();
        // Captures this, so the object must outlive the walk that calls extract.
        walk.extract = [this](const FileLocation &file, quint32 record) { extractFileInfo(context, file, record); };
    }
    ~ReaderForEveryType() { setFileInfoReaders(nullptr); }
};

// Creates a file of `bytes` bytes by its raw path, modified at `seconds`.
void putFile(const QByteArray &path, int bytes, qint64 seconds)
{
    // O_EXCL fails on an existing path, so each name is created exactly once.
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY2(descriptor >= 0, path.constData());
    QCOMPARE(::write(descriptor, QByteArray(bytes, 'o').constData(), size_t(bytes)), ssize_t(bytes));
    ::close(descriptor);
    // The millisecond part is seconds % 1000. For example, 1600007777 gives 777 ms.
    setModified(path, seconds, long(seconds % 1000) * 1000000);
}

// A tree with what a walk must keep in order whoever reads it: files and
// directories mixed in one listing, a directory of more entries than a
// worker stats at once with subdirectories among them, more directories than
// are read ahead, hidden entries, names that are not UTF-8, links to files and
// directories, a FIFO, empty and unreadable directories, deep nesting.
void makeOddTree(const QByteArray &root)
{
    // Each file moves the stamp 7777 s on, so sizes (stamp % 50) and times vary from file to file.
    // The first file gets 1600007777, which gives 27 bytes and 777 ms.
    qint64 stamp = 1600000000;
    const auto file = [&](const QByteArray &relative) {
        stamp += 7777;
        putFile(root + relative, int(stamp % 50), stamp);
    };
    const auto directory = [&](const QByteArray &relative) {
        QVERIFY2(mkdir((root + relative).constData(), 0755) == 0, relative.constData());
    };
    // Twelve files and twelve directories interleave in the top listing, each directory holding
    // one file.
    for (int k = 0; k < 12; ++k) {
        const QByteArray n = QByteArray::number(k);
        file("/f" + n + ".txt");
        directory("/d" + n);
        file("/d" + n + "/inner" + n);
    }
    directory("/many");
    // Of 1100 entries, those with k % 97 == 5 (k = 5, 102, ..., 1072) are 12 subdirectories, each
    // with one file. The other 1088 are files.
    for (int k = 0; k < 1100; ++k) {
        const QByteArray n = QByteArray::number(k);
        if (k % 97 != 5) {
            file("/many/m" + n + ".txt");
            continue;
        }
        directory("/many/sub" + n);
        file("/many/sub" + n + "/x.txt");
    }
    directory("/many/empty");
    directory("/wide");
    // 300 sibling directories, every third of them (100 in all) holding a further level.
    for (int k = 0; k < 300; ++k) {
        const QByteArray n = "/wide/w" + QByteArray::number(k);
        directory(n);
        file(n + "/a");
        if (k % 3 == 0) {
            directory(n + "/below");
            file(n + "/below/b");
        }
    }
    directory("/empty");
    file("/.hidden.txt");
    directory("/.hiddir");
    file("/.hiddir/in.txt");
    file("/d1/.dot");
    // Raw bytes that are not UTF-8, for one file name and one directory name.
    file("/bad\xff\xfe.txt");
    directory("/d\xe9j\xe0");
    file("/d\xe9j\xe0/in.txt");
    QVERIFY(symlink("f0.txt", (root + "/linkfile").constData()) == 0);
    QVERIFY(symlink("d0", (root + "/linkdir").constData()) == 0);
    QVERIFY(symlink("nowhere", (root + "/dangling").constData()) == 0);
    // A link from /d2 back up to /many, which a walk must not enter a second time.
    QVERIFY(symlink("../many", (root + "/d2/up").constData()) == 0);
    QVERIFY(mkfifo((root + "/fifo").constData(), 0600) == 0);
    directory("/locked");
    file("/locked/secret");
    // Mode 0 makes /locked unreadable, except for root.
    QVERIFY(chmod((root + "/locked").constData(), 0) == 0);
    QByteArray deep = "/deep";
    directory(deep);
    // 40 levels below /deep, with one file at the bottom.
    for (int level = 0; level < 40; ++level) {
        deep += "/l" + QByteArray::number(level);
        directory(deep);
    }
    file(deep + "/bottom.txt");
}

// The walk's order, read independently: a directory's files in listing
// order, then each subdirectory (not a link) followed by what it holds.
void listInWalkOrder(const QByteArray &path, const QString &stored, bool hidden, QStringList &lines)
{
    // A directory that cannot be opened contributes nothing, just as /locked is left empty by the
    // walk.
    DIR *stream = opendir(path.constData());
    if (!stream)
        return;
    std::vector<QByteArray> names;
    while (const dirent *entry = readdir(stream)) {
        const QByteArray name(entry->d_name);
        // Hidden names are dropped by their own leading dot. Their contents go with them, because
        // they are never descended into.
        if (name != "." && name != ".." && (hidden || !name.startsWith('.')))
            names.push_back(name);
    }
    closedir(stream);
    std::vector<QByteArray> subdirectories;
    for (const QByteArray &name : names) {
        struct stat status {};
        // lstat decides directories, so a link to a directory is never a subdirectory. The stat in
        // the else branch follows links, so a link to a file is listed as a file and dangling
        // links and FIFOs drop out.
        if (lstat((path + '/' + name).constData(), &status) == 0 && S_ISDIR(status.st_mode))
            subdirectories.push_back(name);
        else if (stat((path + '/' + name).constData(), &status) == 0 && S_ISREG(status.st_mode))
            lines << stored + QStringLiteral(" | ") + QString::fromUtf8(name);
    }
    // All files of a directory come first, then each subdirectory's line followed by everything
    // below it: depth first, in listing order.
    for (const QByteArray &name : subdirectories) {
        const QString subdirectory = stored + QLatin1Char('/') + QString::fromUtf8(name);
        lines << subdirectory;
        listInWalkOrder(path + '/' + name, subdirectory, hidden, lines);
    }
}

// The walked volume's records in catalogue order: subdirectories by name, files after their directory.
QStringList recordsInOrder()
{
    QStringList lines;
    for (quint32 i = catalogue.volumeRecords[1].firstFile + 1; i < catalogue.fileRecordCount; ++i) {
        const FileRecord &record = catalogue.fileRecords[i];
        // A placeholder line is just its directory's path, and a file line is the directory, " |
        // ", then the name.
        lines << (record.isPlaceholder() ? storedDir(record.subdir)
                                         : storedDir(record.subdir) + QStringLiteral(" | ") + catalogue.texts.name(record));
    }
    return lines;
}

// Everything a walk leaves behind or hands out, to compare one walk with another.
struct WalkTrace
{
    QByteArray saved; // the catalogue file
    QStringList logged;
    QStringList handedOut; // extraction calls and filter questions, in order
    QStringList shown;     // message boxes
    // The number of directories the filter rejected, one per rejected directory.
    quint32 dirsSkipped = 0;
    // Whether a stop was requested by the time the walk returned.
    bool stopped = false;
};

// How a walk of the odd tree is made and where it is stopped.
struct WalkSetup
{
    bool hidden = false;
    bool filtered = false;   // rejects some directories, walks others without their files
    bool extracting = false;
    QString stopFrom;        // "extract" (files pass) or "events" (either pass), or none
    // The call number, counted only from the callback named in stopFrom, on which the stop is
    // requested.
    int stopAfter = 0;
};

} // namespace

class DirectoryWalkTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temporary;
    QString root; // the volume root, without a trailing "/"
    // Raw bytes of the names that are not UTF-8, kept for cleanupTestCase, since QDir cannot reach
    // them.
    QByteArray badFile;
    QByteArray badDir;
    QByteArray oddRoot; // the tree of makeOddTree, without a trailing "/"
    // Root ignores file permissions, so the permission tests skip for it, and the mount tests need
    // it.
    bool asRoot = geteuid() == 0;

    QString at(const QString &relative) const { return root + relative; }
    // For names that QString cannot carry, such as badFile, the path stays as bytes throughout.
    QByteArray raw(const QByteArray &relative) const { return QFile::encodeName(root) + relative; }

    // Walks from the volume-relative `start` ("" or "/docs") into volume 1.
    DirectoryWalk *walkVolume(DirectoryWalk &walk, const QString &start, bool indexFiles)
    {
        // The walk is given a directory path ending in "/".
        walk.walk(root + start + QLatin1Char('/'), indexFiles);
        // The walk does not count the volume itself. It is counted here, so that verifyConsistent
        // sees two volumes.
        ++catalogue.volumeCount;
        return &walk;
    }

    // Walks the whole tree as the second volume; returns the lines it logged.
    QStringList walkWholeTree(bool indexHidden = false)
    {
        beginVolume();
        StopToken stop;
        // root.size() characters are cut from each path, so stored directories start at the volume
        // root, e.g. "/docs/2020".
        DirectoryWalk walk(catalogue, nullptr, stop, root.size());
        walk.settings.indexHidden = indexHidden;
        QStringList logged;
        walk.log = [&](const QString &line) { logged << line; };
        walkVolume(walk, QString(), true);
        return logged;
    }


    // Walks the odd tree with `workers` reading ahead, as set up.
    WalkTrace traceWalk(ScriptedHost &host, int workers, const WalkSetup &setup)
    {
        WalkTrace trace;
        beginVolume();
        StopToken stop;
        const QString start = QFile::decodeName(oddRoot);
        // The odd tree is walked as a volume of its own, so its paths are cut at oddRoot.
        DirectoryWalk walk(catalogue, nullptr, stop, start.size());
        walk.workerThreads = workers;
        walk.settings.indexHidden = setup.hidden;
        walk.log = [&](const QString &line) { trace.logged << line; };
        int calls = 0;
        // Only calls from the callback named in stopFrom are counted. The stop is requested on the
        // stopAfter-th such call.
        const auto tick = [&](const QString &from) {
            if (from == setup.stopFrom && ++calls == setup.stopAfter)
                stop.request();
        };
        if (setup.filtered) {
            // Paths arrive relative to the start and end in "/". As the WalkSetup comment has it,
            // 0 rejects a directory, 1 walks it without its files, and 2 indexes it fully.
            walk.directoryFilter = [&](const QString &path) {
                trace.handedOut << QStringLiteral("filter ") + path;
                const QStringList rejected{QStringLiteral("/wide/w7/"), QStringLiteral("/many/sub5/"),
                                           QStringLiteral("/deep/l0/l1/")};
                const QStringList walkOnly{QStringLiteral("/many/"), QStringLiteral("/wide/w9/")};
                return rejected.contains(path) ? 0 : walkOnly.contains(path) ? 1 : 2;
            };
        }
        // An extract callback is needed to count extract calls, even when extraction itself is not
        // being traced.
        if (setup.extracting || setup.stopFrom == QLatin1String("extract")) {
            walk.extract = [&](const FileLocation &file, quint32 record) {
                // The descriptor still leads to the file while it is handed over.
                struct stat status {};
                // fstatat through the handed-over descriptor reaches the file even if the name
                // alone would not. The size must match what was recorded.
                QVERIFY(fstatat(file.directory, file.name.constData(), &status, 0) == 0);
                QCOMPARE(quint64(status.st_size), catalogue.fileRecords[record].size);
                trace.handedOut << QStringLiteral("%1 | %2 | %3").arg(file.shownDirectory, QString::fromUtf8(file.name)).arg(record);
                tick(QStringLiteral("extract"));
            };
        }
        walk.processEvents = [&] { tick(QStringLiteral("events")); };
        walk.walk(start + QLatin1Char('/'), true);
        ++catalogue.volumeCount;
        trace.dirsSkipped = walk.dirsSkipped;
        trace.stopped = stop.requested();
        verifyConsistent();
        for (const ShownMessage &message : host.messages)
            trace.shown << message.title + QStringLiteral(": ") + message.text;

        // beginVolume stamps today's date, so a fixed date keeps the saved bytes of the two walks
        // comparable, even across midnight.
        for (quint32 volume = 0; volume < catalogue.volumeCount; ++volume)
            catalogue.volumeRecords[volume].dateIndexed = QDate(2024, 1, 2);
        Makebak = false;
        QString path = temporary.filePath(QStringLiteral("walked.dir"));
        // Removes the previous walk's file first, so its bytes cannot be read by mistake.
        QFile::remove(path);
        // If the write fails, saved stays empty, and compareWalks then fails on the serial trace.
        if (!writeCatalog(catalogue, nullptr, path))
            return trace;
        QFile saved(path);
        if (saved.open(QIODevice::ReadOnly))
            trace.saved = saved.readAll();
        return trace;
    }

    // The walk with workers must match the walk without them in every respect: the catalogue
    // bytes, log lines, extraction calls and filter questions, skip count, stop state and message
    // boxes.
    void compareWalks(const WalkTrace &parallel, const WalkTrace &serial)
    {
        QVERIFY(!serial.saved.isEmpty());
        QVERIFY2(parallel.saved == serial.saved, "the catalogues differ");
        QCOMPARE(parallel.logged, serial.logged);
        QCOMPARE(parallel.handedOut, serial.handedOut);
        QCOMPARE(parallel.dirsSkipped, serial.dirsSkipped);
        QCOMPARE(parallel.stopped, serial.stopped);
        QCOMPARE(parallel.shown, serial.shown);
    }

private slots:
    void initTestCase()
    {
        // Local time with daylight saving, so a walk using UTC shows.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        QVERIFY(temporary.isValid());
        root = temporary.path() + QStringLiteral("/volume");
        // The empty string creates the volume root itself.
        for (const char *dir : {"", "/docs", "/docs/2020", "/docs/2020/raw", "/music", "/music/live", "/.cache",
                                "/.cache/deep", "/empty", "/locked"})
            QVERIFY(QDir().mkpath(at(QString::fromUtf8(dir))));
        const struct
        {
            const char *path;
            int bytes;
        } files[] = {{"/README", 0},
                     {"/notes.txt", 17},
                     {"/archive.tar.gz", 300},
                     {"/.hidden.txt", 5},
                     {"/.cache/inner.txt", 9},
                     {"/.cache/deep/deeper.txt", 11},
                     {"/old.txt", 3},
                     {"/docs/report.pdf", 4096},
                     {"/docs/letter.doc", 123},
                     {"/docs/2020/a.jpg", 1000},
                     {"/docs/2020/b.jpg", 2000},
                     {"/docs/2020/raw/c.raw", 7},
                     {"/music/song.mp3", 555},
                     {"/music/.album.db", 2},
                     {"/music/live/x.flac", 66},
                     {"/locked/secret.txt", 8}};
        qint64 seconds = 1700000000; // November: winter time
        long nanoseconds = 1000000;
        for (const auto &file : files) {
            writeFile(at(QString::fromUtf8(file.path)), QByteArray(file.bytes, 'x'));
            setModified(raw(file.path), seconds, nanoseconds);
            // Each file goes back 41 days, 1 hour, 1 minute and 11 seconds, so the sixteen files
            // spread over both sides of the daylight-saving changes.
            seconds -= 86400 * 41 + 3671; // reaches summer times too
            // Varies the sub-second part: 1 ms first, then (1000000 * 7 + 123456789) % 10^9 =
            // 130456789 ns, and so on.
            nanoseconds = (nanoseconds * 7 + 123456789) % 1000000000;
        }
        // -2 s plus 0.5 s is 1969-12-31 23:59:58.5 UTC, which is 00:59:58.5 on 1970-01-01 in CET.
        setModified(raw("/old.txt"), -2, 500000000); // before 1970
        QFile sparse(at(QStringLiteral("/sparse.bin")));
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(sparseSize)));
        sparse.close();
        // 999999999 ns should give 999 ms, the part below a second cut off and not rounded up to
        // the next second.
        setModified(raw("/sparse.bin"), 1720000000, 999999999);

        // Entries a walk must leave out as files: a FIFO, a dangling link, two links pointing at
        // each other, and a link to a directory.
        QVERIFY(mkfifo(raw("/fifo").constData(), 0600) == 0);
        QVERIFY(symlink("does-not-exist", raw("/dangling").constData()) == 0);
        QVERIFY(symlink("loopB", raw("/loopA").constData()) == 0);
        QVERIFY(symlink("loopA", raw("/loopB").constData()) == 0);
        // A link to a regular file, recorded as a file of its target's size.
        QVERIFY(symlink("docs/report.pdf", raw("/linkfile").constData()) == 0);
        QVERIFY(symlink("docs", raw("/linkdir").constData()) == 0);
        // A link leading back up to /music, which must not be walked a second time.
        QVERIFY(symlink("../music", raw("/docs/2020/up").constData()) == 0);

        // Names that are not UTF-8 cannot pass through QString: raw bytes only.
        const auto writeRaw = [](const QByteArray &path, const QByteArray &bytes) {
            const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(descriptor >= 0);
            QCOMPARE(::write(descriptor, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(descriptor);
        };
        // The file name and the directory name hold bytes that are not valid UTF-8.
        badFile = "bad\xff\xfe.zip";
        writeRaw(raw("/" + badFile), "abcd");
        badDir = "d\xe9j\xe0";
        QVERIFY(mkdir(raw("/" + badDir).constData(), 0755) == 0);
        writeRaw(raw("/" + badDir + "/in.zip"), "inside");

        // As root the lock would not hold, so the directory is left open and the tests that need
        // it skip.
        if (!asRoot)
            QVERIFY(chmod(raw("/locked").constData(), 0) == 0);

        oddRoot = QFile::encodeName(temporary.path()) + "/odd";
        QVERIFY(mkdir(oddRoot.constData(), 0755) == 0);
        makeOddTree(oddRoot);
    }

    void cleanupTestCase()
    {
        // QDir cannot see names that are not UTF-8, so it could not remove them.
        chmod(raw("/locked").constData(), 0755);
        unlink(raw("/" + badFile).constData());
        unlink(raw("/" + badDir + "/in.zip").constData());
        rmdir(raw("/" + badDir).constData());
        chmod((oddRoot + "/locked").constData(), 0755);
        const TreeRemover remover{oddRoot};
    }

    void walkMatchesFileSystem_data()
    {
        // The start directory, relative to the volume root.
        QTest::addColumn<QString>("start");
        // Whether stored paths are cut at the start directory rather than at the volume root.
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("hidden");
        // Whether the files directly in the start directory are indexed.
        QTest::addColumn<bool>("topFiles");
        QTest::addColumn<QStringList>("rejected");
        QTest::addColumn<QStringList>("walkOnly");
        // What the filter answers for the walk-only directories. The -3 row expects the same
        // result as 1, so any verdict other than 0 or 2 is checked to act like "walk only".
        QTest::addColumn<int>("walkOnlyVerdict");

        const QStringList none;
        QTest::newRow("whole volume") << QStringLiteral("") << false << false << true << none << none << 1;
        QTest::newRow("hidden indexed") << QStringLiteral("") << false << true << true << none << none << 1;
        QTest::newRow("directory rejected") << QStringLiteral("") << false << false << true << QStringList{QStringLiteral("/docs/2020")} << none << 1;
        QTest::newRow("hidden directory rejected") << QStringLiteral("") << false << true << true << QStringList{QStringLiteral("/.cache")} << none << 1;
        QTest::newRow("walk only") << QStringLiteral("") << false << false << true << none << QStringList{QStringLiteral("/docs")} << 1;
        QTest::newRow("walk only, other verdict") << QStringLiteral("") << false << true << true << none << QStringList{QStringLiteral("/music"), QStringLiteral("/docs/2020/raw")} << -3;
        QTest::newRow("top files not recorded") << QStringLiteral("") << false << false << false << none << none << 1;
        QTest::newRow("start below root") << QStringLiteral("/docs") << false << false << true << none << none << 1;
        QTest::newRow("relative") << QStringLiteral("/docs") << true << false << true << none << none << 1;
        QTest::newRow("relative, filtered") << QStringLiteral("/docs") << true << false << true << QStringList{QStringLiteral("/docs/2020/raw")}
                                            << QStringList{QStringLiteral("/docs/2020")} << 1;
        QTest::newRow("empty start directory") << QStringLiteral("/empty") << true << false << true << none << none << 1;
    }

    void walkMatchesFileSystem()
    {
        QFETCH(QString, start);
        QFETCH(bool, relative);
        QFETCH(bool, hidden);
        QFETCH(bool, topFiles);
        QFETCH(QStringList, rejected);
        QFETCH(QStringList, walkOnly);
        QFETCH(int, walkOnlyVerdict);
        ScriptedHost host;
        beginVolume();

        // What should be there, from an independent look at the file system.
        QStringList expectedFiles;
        QStringList expectedDirs;
        QStringList expectedAsked;
        // Relative walks store paths without the start, so "/docs/2020" becomes "/2020" when
        // starting at "/docs".
        const QString prefix = relative ? QString() : start;
        for (const FsEntry &entry : scan(at(start))) {
            const QString onVolume = start + entry.path();
            if (!hidden && isHiddenPath(entry.path()))
                continue;
            // The filter is asked about every directory whose parent is not rejected. That
            // includes a rejected directory itself, but not anything below it.
            if (entry.isDir && !isInside(start + entry.dir, rejected))
                expectedAsked << onVolume + QLatin1Char('/');
            // A rejected directory and everything below it are not recorded.
            if (isInside(onVolume, rejected))
                continue;
            if (entry.isDir) {
                expectedDirs << prefix + entry.path();
                continue;
            }
            // Walk-only leaves out the files directly in that directory, but its subdirectories'
            // files are still indexed.
            if (walkOnly.contains(start + entry.dir) || (entry.dir.isEmpty() && !topFiles))
                continue;
            expectedFiles << fileLine(entry.dir.isEmpty() ? QString() : prefix + entry.dir, entry.name, entry.size,
                                      entry.date, entry.time);
        }

        StopToken stop;
        DirectoryWalk walk(catalogue, nullptr, stop, root.size());
        walk.settings.indexHidden = hidden;
        // Cuts the start directory as well as the root when the row asks for relative paths.
        walk.pathCutLength = relative ? start.size() : 0;
        QStringList asked;
        walk.directoryFilter = [&](const QString &path) {
            asked << path;
            QString directory = path;
            // The filter sees a trailing "/", but the rows name directories without one.
            directory.chop(1);
            return rejected.contains(directory) ? 0 : walkOnly.contains(directory) ? walkOnlyVerdict : 2;
        };
        QList<QPair<QString, quint32>> extracted;
        walk.extract = [&](const FileLocation &file, quint32 record) {
            // The location still leads to the file while it is handed over.
            QVERIFY(faccessat(file.directory, file.name.constData(), R_OK, 0) == 0);
            extracted.append({file.shownDirectory, record});
        };
        QStringList logged;
        walk.log = [&](const QString &line) { logged << line; };
        walkVolume(walk, start, topFiles);

        verifyConsistent();
        QStringList files = recordedFiles();
        QStringList dirs = recordedDirs();
        // The walk and nftw list in different orders, so only sorted lists are compared.
        std::sort(files.begin(), files.end());
        std::sort(expectedFiles.begin(), expectedFiles.end());
        std::sort(dirs.begin(), dirs.end());
        std::sort(expectedDirs.begin(), expectedDirs.end());
        std::sort(asked.begin(), asked.end());
        std::sort(expectedAsked.begin(), expectedAsked.end());
        QCOMPARE(files, expectedFiles);
        QCOMPARE(dirs, expectedDirs);
        QCOMPARE(asked, expectedAsked);
        // One skip for each rejected directory, whether or not it is hidden.
        QCOMPARE(walk.dirsSkipped, quint32(rejected.size()));
        QCOMPARE(catalogue.volumeRecords[1].files, quint32(expectedFiles.size()));
        QCOMPARE(catalogue.volumeRecords[1].subdirs, quint32(expectedDirs.size()));
        QVERIFY(!stop.requested());
        QVERIFY(host.messages.isEmpty());

        // Every recorded file is handed to extraction once, with its own directory.
        QCOMPARE(extracted.size(), expectedFiles.size());
        for (const auto &call : extracted) {
            const FileRecord &record = catalogue.fileRecords[call.second];
            QVERIFY(!record.isPlaceholder());
            // Root files belong to the start directory. Other files belong to their stored
            // directory, with the start put back in front for relative walks.
            const QString directory = record.subdir == 0 ? start : (relative ? start : QString()) + storedDir(record.subdir);
            // The shown directory is absolute and ends in "/".
            QCOMPARE(call.first, root + directory + QLatin1Char('/'));
        }
    }

    // Spot checks that do not lean on the scan above.
    void specialEntries()
    {
        ScriptedHost host;
        walkWholeTree(true);

        QHash<QString, const FileRecord *> top;
        // Starts past record 0 and volume 1's opening placeholder at record 1.
        for (quint32 i = 2; i < catalogue.fileRecordCount; ++i)
            if (!catalogue.fileRecords[i].isPlaceholder() && catalogue.fileRecords[i].subdir == 0)
                top.insert(catalogue.texts.name(catalogue.fileRecords[i]), &catalogue.fileRecords[i]);
        QVERIFY(top.contains(QStringLiteral("sparse.bin")));
        QCOMPARE(top[QStringLiteral("sparse.bin")]->size, sparseSize);
        // The 999999999 ns of sparse.bin must give 999 ms, not be rounded into the next second.
        QCOMPARE(top[QStringLiteral("sparse.bin")]->time % 1000, 999);
        QVERIFY(top.contains(QStringLiteral("linkfile")));
        // The size of report.pdf, the link's target, not the size of the link itself.
        QCOMPARE(top[QStringLiteral("linkfile")]->size, 4096u);
        QCOMPARE(top[QStringLiteral("old.txt")]->date, QDate(1970, 1, 1)); // CET: 00:59:58.5
        QCOMPARE(top[QStringLiteral("old.txt")]->time, 3598500);
        // Each invalid byte becomes one U+FFFD in the stored name.
        const QString replaced = QStringLiteral("bad\uFFFD\uFFFD.zip");
        QVERIFY(top.contains(replaced));
        QCOMPARE(top[replaced]->size, 4u);
        for (const char *absent : {"fifo", "dangling", "loopA", "loopB", "linkdir"})
            QVERIFY2(!top.contains(QString::fromUtf8(absent)), absent);
        const QStringList dirs = recordedDirs();
        QVERIFY(!dirs.contains(QStringLiteral("/linkdir")));
        // /docs is recorded only once, even though linkdir and up both lead into walked
        // directories.
        QVERIFY(!dirs.contains(QStringLiteral("/docs/2020/up")));
        QVERIFY(dirs.contains(QStringLiteral("/docs/2020/raw")));
        QCOMPARE(dirs.count(QStringLiteral("/docs")), 1);
        QVERIFY(host.messages.isEmpty());
    }

    void problemsAreLogged_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("logText");
        QTest::addColumn<bool>("needsUser");

        QTest::newRow("file name not UTF-8") << QStringLiteral("/bad\uFFFD\uFFFD.zip") << QStringLiteral("not a valid UTF-8 name") << false;
        QTest::newRow("directory name not UTF-8") << QStringLiteral("/d\uFFFDj\uFFFD") << QStringLiteral("not a valid UTF-8 name") << false;
        QTest::newRow("unreadable directory") << QStringLiteral("/locked") << QStringLiteral("could not be read") << true;
        QTest::newRow("dangling link") << QStringLiteral("/dangling") << QStringLiteral("could not be examined (No such file or directory)") << false;
        QTest::newRow("link loop") << QStringLiteral("/loopA") << QStringLiteral("could not be examined (Too many levels of symbolic links)") << false;
    }

    void problemsAreLogged()
    {
        QFETCH(QString, entry);
        QFETCH(QString, logText);
        QFETCH(bool, needsUser);
        // Root can read /locked, so the failure this row looks for would never happen.
        if (needsUser && asRoot)
            QSKIP("permissions do not hold for root");
        ScriptedHost host;
        const QStringList logged = walkWholeTree();

        QStringList matching;
        // Each entry gives exactly one log line naming both its path and the problem.
        for (const QString &line : logged)
            if (line.contains(root + entry) && line.contains(logText))
                matching << line;
        QVERIFY2(matching.size() == 1, qPrintable(logged.join(QLatin1Char('\n'))));
        // The walk goes on past it.
        verifyConsistent();
        // Directories listed after the problem entries are still recorded, so the walk went on.
        QVERIFY(recordedDirs().contains(QStringLiteral("/music/live")));
        QVERIFY(recordedDirs().contains(QStringLiteral("/docs/2020/raw")));
        QVERIFY(host.messages.isEmpty());
    }

    void unexaminedEntriesAreLogged_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("searchable"); // false: its folder may be listed but not searched
        QTest::addColumn<QString>("reason");
        QTest::newRow("removed between listing and stat") << QByteArray("/gone.txt") << true
                                                          << QStringLiteral("No such file or directory");
        QTest::newRow("folder without search permission") << QByteArray("/shut/inside.txt") << false
                                                          << QStringLiteral("Permission denied");
    }

    // A name the walk lists but cannot stat is left out with one line naming it.
    void unexaminedEntriesAreLogged()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, searchable);
        QFETCH(QString, reason);
        if (!searchable && asRoot)
            QSKIP("permissions do not hold for root");
        ScriptedHost host;
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const QByteArray top = QFile::encodeName(tree.path());
        const TreeRemover remover{top};
        QVERIFY(mkdir((top + "/shut").constData(), 0755) == 0);
        putFile(top + "/keep.txt", 3, 1600000000);
        putFile(top + entry, 4, 1600000000);
        // 0444 keeps the read bit but removes the search bit, so /shut can be listed but names
        // inside it cannot be stat'ed, giving EACCES.
        if (!searchable)
            QVERIFY(chmod((top + "/shut").constData(), 0444) == 0);

        beginVolume();
        StopToken stop;
        DirectoryWalk walk(catalogue, nullptr, stop, tree.path().size());
        // Without workers a directory is listed when the walk enters it and its
        // entries are stat'ed only when the walk asks for the first: the first
        // call here comes in between.
        walk.workerThreads = 0;
        // Only in the searchable row is the file removed, on the first event call, between listing
        // and stat.
        bool removeFirst = searchable;
        walk.processEvents = [&] {
            if (removeFirst)
                QCOMPARE(unlink((top + entry).constData()), 0);
            removeFirst = false;
        };
        QStringList logged;
        walk.log = [&](const QString &line) { logged << line; };
        walk.walk(tree.path() + QLatin1Char('/'), true);
        ++catalogue.volumeCount;
        // Restores the search bit so TreeRemover can empty the folder.
        chmod((top + "/shut").constData(), 0755);

        QCOMPARE(logged, QStringList{QStringLiteral("%1%2 is left out: it could not be examined (%3).")
                                         .arg(tree.path(), QString::fromUtf8(entry), reason)});
        verifyConsistent();
        // /shut itself is still recorded, with nothing in it.
        QCOMPARE(recordedDirs(), QStringList{QStringLiteral("/shut")});
        const QStringList files = recordedFiles();
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().contains(QLatin1String("keep.txt")));
        QVERIFY(!stop.requested());
        QVERIFY(host.messages.isEmpty());
    }

    // A directory whose name is not UTF-8 is still walked.
    void contentsOfBadlyNamedDirectory()
    {
        ScriptedHost host;
        const QStringList logged = walkWholeTree();
        // recordedDirs starts at subdirectory 1, so list index i is subdirectory i + 1, and a miss
        // (-1) becomes 0.
        const int subdir = recordedDirs().indexOf(QStringLiteral("/d\uFFFDj\uFFFD")) + 1;
        QVERIFY(subdir > 0);
        bool found = false;
        for (quint32 i = 2; i < catalogue.fileRecordCount; ++i)
            found = found
                || (catalogue.fileRecords[i].subdir == quint32(subdir)
                    && catalogue.texts.name(catalogue.fileRecords[i]) == QLatin1String("in.zip"));
        QVERIFY2(found, qPrintable(logged.join(QLatin1Char('\n'))));
    }

    // Names that are not UTF-8 reach their readers: the walk hands over the
    // directory it holds open and the name's bytes, not a path to decode again.
    void readersGetBadlyNamedFiles()
    {
        ScriptedHost host;
        beginVolume();
        StopToken stop;
        DirectoryWalk walk(catalogue, nullptr, stop, root.size());
        ReaderForEveryType reader(walk);
        QStringList logged;
        // The walk and the extraction share one log, so either one's complaints show.
        reader.context.log = walk.log = [&](const QString &line) { logged << line; };
        walkVolume(walk, QString(), true);
        const QString replaced = QStringLiteral("bad\uFFFD\uFFFD.zip");
        // The decoded name leads nowhere on disk. Reading "abcd" therefore means the reader got
        // the directory descriptor and the raw bytes.
        QVERIFY(!QFile::exists(root + QLatin1Char('/') + replaced));
        QCOMPARE(readByReader.value(replaced), QByteArray("abcd"));
        QCOMPARE(readByReader.value(QStringLiteral("in.zip")), QByteArray("inside"));
        // No line mentioning info extraction, so no file failed to reach its reader.
        QVERIFY2(logged.filter(QStringLiteral("info extraction")).isEmpty(),
                 qPrintable(logged.join(QLatin1Char('\n'))));
    }

    // Each disk starts extraction afresh in its mode, in the window and headless alike.
    void extractionModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("typeOptions");
        QTest::addColumn<bool>("read");
        // Mode 0 reads nothing, 1 follows each type's flags, and 2 reads every type even when its
        // flags are 0.
        QTest::newRow("none") << 0 << 7 << false;
        QTest::newRow("configured, type on") << 1 << 7 << true;
        QTest::newRow("configured, type off") << 1 << 0 << false;
        QTest::newRow("all, type off") << 2 << 0 << true;
    }
    void extractionModes()
    {
        QFETCH(int, mode);
        QFETCH(int, typeOptions);
        QFETCH(bool, read);
        ScriptedHost host;
        beginVolume();
        StopToken stop;
        DirectoryWalk walk(catalogue, nullptr, stop, root.size());
        ReaderForEveryType reader(walk, typeOptions);
        // "No to all" on the disk before.
        reader.context.extractAllAnswered = true;
        reader.context.extractAllAnswer = true;
        // Configures the walk's extraction for this disk in the row's mode, with the reader's
        // context and settings.
        extractDuringWalk(walk, reader.context, ExtractionMode(mode), reader.settings);
        walkVolume(walk, QString(), true);
        QCOMPARE(reader.context.mode, ExtractionMode(mode));
        // The earlier "No to all" is dropped for the new disk.
        QVERIFY(!reader.context.extractAllAnswered);
        QCOMPARE(readByReader.value(QStringLiteral("in.zip")), read ? QByteArray("inside") : QByteArray());
        // a.jpg holds 1000 'x', so the reader's 16-byte limit gives 16 of them.
        QCOMPARE(readByReader.value(QStringLiteral("a.jpg")), read ? QByteArray(16, 'x') : QByteArray());
    }

    // A catalogue that cannot grow cannot take the next directory either: the
    // walk ends after one box, not one per directory, and the log says where.
    void fullCatalogueStopsTheWalk()
    {
        ScriptedHost host;
        beginVolume();
        // The catalogue starts with room for ten of each, so claiming no free memory makes the
        // first growth fail.
        setAvailableMemoryOverride(0);
        StopToken stop;
        DirectoryWalk walk(catalogue, nullptr, stop, root.size());
        QStringList logged;
        walk.log = [&](const QString &line) { logged << line; };
        walkVolume(walk, QString(), true);
        // Restored right after the walk, before any check can end the test early.
        setAvailableMemoryOverride(std::nullopt);
        QVERIFY(stop.requested());
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(host.messages.first().text.startsWith(QStringLiteral("Not enough memory")));
        const QStringList stopped = logged.filter(QStringLiteral("cannot grow"));
        QCOMPARE(stopped.size(), 1);
        // The log names the directory where indexing stopped, under the volume root.
        QVERIFY2(stopped.first().startsWith(QStringLiteral("The catalogue cannot grow: indexing of this disk stopped in ")
                                            + root + QLatin1Char('/')),
                 qPrintable(stopped.first()));
        verifyConsistent();
    }

    // Directories nested past the longest path the system opens are still read, and their files too.
    void deeperThanPathLimit()
    {
        ScriptedHost host;
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        TreeRemover remover{QFile::encodeName(tree.path())};
        const QByteArray name(200, 'd');
        // With a PATH_MAX of 4096, this gives 4096 / 200 + 2 = 22 levels of 201 characters each,
        // about 4422 in all, past the limit.
        const int depth = PATH_MAX / name.size() + 2;
        int directory = open(remover.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Each level is made and entered relative to the one above, because no whole path that
        // long could be passed to mkdir.
        for (int level = 0; level < depth && directory >= 0; ++level) {
            QVERIFY(mkdirat(directory, name.constData(), 0755) == 0);
            const int below = openat(directory, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(directory);
            directory = below;
        }
        QVERIFY(directory >= 0);
        const int file = openat(directory, "bottom.zip", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        close(directory);
        QVERIFY(file >= 0);
        QCOMPARE(::write(file, "deep", 4), ssize_t(4));
        close(file);

        beginVolume();
        StopToken stop;
        DirectoryWalk walk(catalogue, nullptr, stop, tree.path().size());
        ReaderForEveryType reader(walk);
        QStringList logged;
        reader.context.log = walk.log = [&](const QString &line) { logged << line; };
        walk.walk(tree.path() + QLatin1Char('/'), true);
        ++catalogue.volumeCount;

        // No log lines: nothing in the deep tree was left out or failed to extract.
        QVERIFY2(logged.isEmpty(), qPrintable(logged.join(QLatin1Char('\n'))));
        verifyConsistent();
        // One subdirectory per level.
        QCOMPARE(catalogue.subdirCount - 1, quint32(depth));
        QVERIFY(catalogue.subdirPathOf(depth).size() > PATH_MAX);
        // The bottom file is the only file and is recorded last, after the deepest placeholder.
        const FileRecord &bottom = catalogue.fileRecords[catalogue.fileRecordCount - 1];
        QCOMPARE(catalogue.texts.name(bottom), QStringLiteral("bottom.zip"));
        QCOMPARE(bottom.size, quint64(4));
        QCOMPARE(bottom.subdir, quint32(depth));
        // Its reader got it, although no path names it.
        QCOMPARE(readByReader.value(QStringLiteral("bottom.zip")), QByteArray("deep"));
        QFile byPath(tree.path() + catalogue.subdirPathOf(depth) + QStringLiteral("/bottom.zip"));
        // Opening by the full path fails, since it is longer than PATH_MAX.
        QVERIFY(!byPath.open(QIODevice::ReadOnly));
    }

    void stopLeavesConsistentCatalogue_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("after");

        // "preset" stops before the walk begins. The other sources stop on the given call of the
        // extract, skipFile or processEvents callback.
        QTest::newRow("before the walk") << QStringLiteral("preset") << 0;
        QTest::newRow("extraction, first file") << QStringLiteral("extract") << 1;
        QTest::newRow("extraction, in the top files") << QStringLiteral("extract") << 4;
        QTest::newRow("extraction, in a subdirectory") << QStringLiteral("extract") << 10;
        QTest::newRow("file filter, in the top files") << QStringLiteral("skipFile") << 3;
        QTest::newRow("file filter, in a subdirectory") << QStringLiteral("skipFile") << 12;
        QTest::newRow("events, first entry") << QStringLiteral("events") << 1;
        QTest::newRow("events, in the top directory") << QStringLiteral("events") << 6;
        QTest::newRow("events, deeper") << QStringLiteral("events") << 20;
    }

    void stopLeavesConsistentCatalogue()
    {
        QFETCH(QString, from);
        QFETCH(int, after);
        ScriptedHost host;
        beginVolume();
        StopToken stop;
        DirectoryWalk walk(catalogue, nullptr, stop, root.size());
        int calls = 0;
        std::optional<std::pair<quint32, quint32>> atStop; // record and subdirectory counts
        const auto tick = [&] {
            if (++calls == after) {
                stop.request();
                atStop.emplace(catalogue.fileRecordCount, catalogue.subdirCount);
            }
        };
        if (from == QLatin1String("preset")) {
            // Stopped before walking, so the counts taken now must still hold after the walk.
            stop.request();
            atStop.emplace(catalogue.fileRecordCount, catalogue.subdirCount);
        } else if (from == QLatin1String("extract")) {
            walk.extract = [&](const FileLocation &, quint32) { tick(); };
        } else if (from == QLatin1String("skipFile")) {
            walk.skipFile = [&](const QString &) {
                tick();
                // false keeps the file, so each call is for a file that gets recorded.
                return false;
            };
        } else {
            walk.processEvents = tick;
        }
        walkVolume(walk, QString(), true);

        QVERIFY(atStop.has_value());
        QVERIFY(stop.requested());
        // Each directory on the way back up still lets events through once.
        if (from == QLatin1String("events"))
            QVERIFY(calls >= after);
        else
            QCOMPARE(calls, after);
        verifyConsistent();
        // Nothing is added once the stop is seen.
        const quint32 expectedRecords = atStop->first + (from == QLatin1String("skipFile") ? 1 : 0);
        QCOMPARE(catalogue.fileRecordCount, expectedRecords);
        QCOMPARE(catalogue.subdirCount, atStop->second);
        // Each extract or skipFile call is for one recorded file, so exactly `after` files exist.
        if (from == QLatin1String("extract") || from == QLatin1String("skipFile"))
            QCOMPARE(catalogue.realFileCount, quint32(after));

        // What was recorded is what is on disk.
        QStringList expected;
        // The scan includes hidden files the walk left out, so every recorded line must be found
        // among its lines, but not the other way round.
        for (const FsEntry &entry : scan(root))
            if (!entry.isDir)
                expected << fileLine(entry.dir, entry.name, entry.size, entry.date, entry.time);
        for (const QString &line : recordedFiles())
            QVERIFY2(expected.contains(line), qPrintable(line));
        QVERIFY(host.messages.isEmpty());
    }

    // Events get their turn between the files of a directory too, so that
    // Stop answers inside a huge flat directory.
    void eventsRunDuringTheFilesPass()
    {
        ScriptedHost host;
        beginVolume();
        StopToken stop;
        DirectoryWalk walk(catalogue, nullptr, stop, root.size());
        int calls = 0;
        walk.processEvents = [&] {
            if (++calls == 3)
                stop.request();
        };
        walkVolume(walk, QString(), true);
        // The stop comes on the third event call, and no further event calls follow it.
        QCOMPARE(calls, 3);
        // At most two top files can be recorded before the third event call.
        QVERIFY(catalogue.realFileCount <= 2);
        // The stop came before any subdirectory was entered.
        QCOMPARE(catalogue.subdirCount, 1u);
        verifyConsistent();
    }

    void nonDirectoryTopPath_data()
    {
        QTest::addColumn<QString>("path");

        QTest::newRow("file") << QStringLiteral("/notes.txt");
        QTest::newRow("fifo") << QStringLiteral("/fifo");
        QTest::newRow("link to a file") << QStringLiteral("/linkfile");
        QTest::newRow("broken link") << QStringLiteral("/dangling");
        QTest::newRow("missing") << QStringLiteral("/vanished");
    }

    void nonDirectoryTopPath()
    {
        QFETCH(QString, path);
        ScriptedHost host;
        beginVolume();
        StopToken stop;
        DirectoryWalk walk(catalogue, nullptr, stop, root.size());
        // The walk is handed a path ending in "/" that is not a directory.
        const QString argument = root + path + QLatin1Char('/');
        walk.walk(argument, true);
        ++catalogue.volumeCount;

        // The walk stops with one critical box that quotes the argument.
        QVERIFY(stop.requested());
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].icon, CatalogHost::Icon::Critical);
        QCOMPARE(host.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(host.messages[0].text,
                 QStringLiteral("index_disk was called with non-directory argument\n%1\n\nThis probably means "
                                "there was a disk read error of some sort.  Indexing will stop.")
                     .arg(argument));
        // Only the two records beginVolume made, and only the root subdirectory.
        QCOMPARE(catalogue.fileRecordCount, 2u);
        QCOMPARE(catalogue.subdirCount, 1u);
        verifyConsistent();
    }

    void mountedDirectories_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("skipMounted");

        QTest::newRow("ancestor bound below itself") << QStringLiteral("bind") << true;
        QTest::newRow("ancestor bound, mounts walked") << QStringLiteral("bind") << false;
        QTest::newRow("other file system skipped") << QStringLiteral("tmpfs") << true;
        QTest::newRow("other file system walked") << QStringLiteral("tmpfs") << false;
    }

    void mountedDirectories()
    {
        QFETCH(QString, kind);
        QFETCH(bool, skipMounted);
        if (!asRoot)
            QSKIP("mounting needs root");
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        QVERIFY(QDir().mkpath(tree.path() + QStringLiteral("/a/m")));
        writeFile(tree.path() + QStringLiteral("/top.txt"), "t");
        writeFile(tree.path() + QStringLiteral("/a/in-a.txt"), "aa");
        MountGuard guard;
        const QByteArray target = QFile::encodeName(tree.path() + QStringLiteral("/a/m"));
        const bool bind = kind == QLatin1String("bind");
        // The bind row mounts the tree onto its own /a/m, so walking into it would lead back to an
        // ancestor. The tmpfs row mounts a separate file system there.
        const int result = bind ? mount(QFile::encodeName(tree.path()).constData(), target.constData(), nullptr,
                                        MS_BIND, nullptr)
                                : mount("tmpfs", target.constData(), "tmpfs", 0, "size=1m");
        // Containers may refuse mount even to root, so the test skips rather than fails.
        if (result != 0)
            QSKIP("mounting is not allowed here");
        // The guard only unmounts once the mount has succeeded.
        guard.target = target;
        // Written through the mount, so the file lives on the tmpfs.
        if (!bind)
            writeFile(tree.path() + QStringLiteral("/a/m/mounted.txt"), "mmm");

        ScriptedHost host;
        beginVolume();
        StopToken stop;
        DirectoryWalk walk(catalogue, nullptr, stop, tree.path().size());
        walk.settings.skipMounted = skipMounted;
        QStringList logged;
        walk.log = [&](const QString &line) { logged << line; };
        walk.walk(tree.path() + QLatin1Char('/'), true);
        ++catalogue.volumeCount;

        verifyConsistent();
        QStringList names;
        for (quint32 i = 2; i < catalogue.fileRecordCount; ++i)
            if (!catalogue.fileRecords[i].isPlaceholder())
                names << storedDir(catalogue.fileRecords[i].subdir) + QLatin1Char('/')
                        + catalogue.texts.name(catalogue.fileRecords[i]);
        names.sort();
        // Only the tmpfs with skipMounted off is entered. The bind mount is never entered, even
        // when mounts are walked, and /a/m is then not recorded at all.
        const bool entered = !bind && !skipMounted;
        QStringList expectedNames{QStringLiteral("/a/in-a.txt"), QStringLiteral("/top.txt")};
        if (entered)
            expectedNames << QStringLiteral("/a/m/mounted.txt");
        expectedNames.sort();
        QCOMPARE(names, expectedNames);
        QCOMPARE(recordedDirs(), entered ? QStringList({QStringLiteral("/a"), QStringLiteral("/a/m")}) : QStringList{QStringLiteral("/a")});
        const QString loopLine = tree.path() + QStringLiteral("/a/m");
        const bool loopLogged = std::any_of(logged.begin(), logged.end(), [&](const QString &line) {
            return line.contains(loopLine) && line.contains(QLatin1String("not entered again"));
        });
        // The "not entered again" line appears only for the bind mount that leads back to an
        // ancestor.
        QCOMPARE(loopLogged, bind);
        QVERIFY(host.messages.isEmpty());
    }

    void workersKeepTheWalkOrder_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<bool>("extracting");

        QTest::newRow("one worker") << 1 << false << false << false;
        QTest::newRow("three workers") << 3 << false << false << false;
        QTest::newRow("eight workers") << 8 << false << false << false;
        QTest::newRow("hidden entries") << 8 << true << false << false;
        QTest::newRow("filtered") << 8 << false << true << false;
        QTest::newRow("extraction") << 8 << true << false << true;
        QTest::newRow("filtered, extraction") << 3 << false << true << true;
    }

    // Reading ahead on worker threads changes nothing the walk leaves behind:
    // the same catalogue to the byte, log lines, extraction calls and filter
    // questions as the walk that reads everything itself, in the order the
    // file system lists the entries.
    void workersKeepTheWalkOrder()
    {
        QFETCH(int, workers);
        QFETCH(bool, hidden);
        QFETCH(bool, filtered);
        QFETCH(bool, extracting);
        ScriptedHost host;
        const WalkSetup setup{hidden, filtered, extracting, QString(), 0};
        // Zero workers: the walk reads every directory itself, giving the reference result.
        const WalkTrace serial = traceWalk(host, 0, setup);
        const QStringList serialRecords = recordsInOrder();
        // listInWalkOrder knows nothing of the filter, so the order is only checked for unfiltered
        // walks.
        if (!filtered) {
            QStringList expected;
            listInWalkOrder(oddRoot, QString(), hidden, expected);
            QCOMPARE(serialRecords, expected);
            // Checks the odd tree was walked in bulk, not cut short.
            QVERIFY2(serialRecords.size() > 1700, qPrintable(QString::number(serialRecords.size())));
        }
        // Clears the first walk's boxes so the second walk's shown list starts empty.
        host.messages.clear();
        const WalkTrace parallel = traceWalk(host, workers, setup);
        compareWalks(parallel, serial);
        QCOMPARE(recordsInOrder(), serialRecords);
        QVERIFY(!parallel.stopped);
        QVERIFY(serial.shown.isEmpty());
        // One line for the file name and one for the directory name that are not UTF-8.
        QCOMPARE(serial.logged.filter(QStringLiteral("not a valid UTF-8 name")).size(), 2);
        // /locked is reported once as unreadable, except under root, which can read it.
        QCOMPARE(serial.logged.filter(QStringLiteral("could not be read")).size(), asRoot ? 0 : 1);
    }

    void stopWithWorkersLeavesTheSameCatalogue_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("after");

        QTest::newRow("files pass, first file") << QStringLiteral("extract") << 1;
        QTest::newRow("files pass, top directory") << QStringLiteral("extract") << 7;
        QTest::newRow("files pass, a subdirectory") << QStringLiteral("extract") << 40;
        QTest::newRow("files pass, the big directory") << QStringLiteral("extract") << 600;
        QTest::newRow("files pass, late") << QStringLiteral("extract") << 1500;
        QTest::newRow("subdirectory pass, first entry") << QStringLiteral("events") << 1;
        QTest::newRow("subdirectory pass, top directory") << QStringLiteral("events") << 20;
        QTest::newRow("subdirectory pass, deeper") << QStringLiteral("events") << 300;
        QTest::newRow("subdirectory pass, late") << QStringLiteral("events") << 2000;
    }

    // A stop in either pass leaves what the walk without workers leaves.
    void stopWithWorkersLeavesTheSameCatalogue()
    {
        QFETCH(QString, from);
        QFETCH(int, after);
        ScriptedHost host;
        const WalkSetup setup{false, false, false, from, after};
        const WalkTrace serial = traceWalk(host, 0, setup);
        // The reference walk must really have stopped, or the comparison would prove nothing about
        // stopping.
        QVERIFY(serial.stopped);
        host.messages.clear();
        // Eight workers read ahead while the stop lands in the same callback and on the same call
        // number.
        const WalkTrace parallel = traceWalk(host, 8, setup);
        compareWalks(parallel, serial);
        QVERIFY(serial.shown.isEmpty());
    }
};

// The tests need no GUI, so they run under QTEST_GUILESS_MAIN.
QTEST_GUILESS_MAIN(DirectoryWalkTest)
#include "tst_directoryWalk.moc"
