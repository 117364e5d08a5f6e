#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <utility>
#include <vector>

// An open directory descriptor, closed when the directory holding it and the
// subdirectories still to be opened below it have all let go.
class SharedDescriptor
{
public:
    explicit SharedDescriptor(int open)
        : descriptor(open)
    {
    }
    ~SharedDescriptor();
    SharedDescriptor(const SharedDescriptor &) = delete;
    SharedDescriptor &operator=(const SharedDescriptor &) = delete;

    const int descriptor;
};

struct ListedDirectory;

// One entry of a listed directory and what the walk needs to know about it.
struct ListedEntry
{
    enum class Kind : unsigned char {
        Other,        // neither a file to record nor a directory to enter
        File,         // a regular file, or a link to one
        Subdirectory, // a directory, not a link, on the walked file system when that is asked for
        LoopsBack,    // a directory already on the way down (a bind mount of an ancestor)
        Unexamined,   // could not be stat'ed (gone meanwhile, no search permission, a dangling link): `statError` says why
    };

    QByteArray rawName;         // as on disk
    unsigned char type = 0;     // from the listing; DT_UNKNOWN when it does not say
    Kind kind = Kind::Other;
    int statError = 0;
    bool badName = false;       // not UTF-8: `name` has replacement characters
    QString name;               // of a file or directory
    quint64 size = 0;           // of a file, and its modification time in local time
    QDate date;
    qint32 time = -1;
    std::shared_ptr<ListedDirectory> subdirectory; // of a Subdirectory: listed ahead of the walk
};

// A directory as a worker opened, listed and looked at it.
struct ListedDirectory
{
    using Identity = std::pair<unsigned long long, unsigned long long>; // device, inode

    std::vector<qint64> position;             // entry numbers down from the top: the walk's order
    QByteArray rawName;                       // below `parent`; the whole path at the top
    std::shared_ptr<SharedDescriptor> parent; // until this one is open
    std::vector<Identity> openAbove;          // the directories above, then this one once listed

    // Valid once `listed`: an error number of opening, or of reading, or the entries.
    int openError = 0;
    int readError = 0;
    std::shared_ptr<SharedDescriptor> descriptor;
    std::vector<ListedEntry> entries;
    std::unique_ptr<std::atomic<bool>[]> chunkDone; // per chunk of entries looked at
    std::atomic<bool> listed{false};
    bool entered = false; // the walk is in it (guarded by the prefetch's lock)
};

// Opens, lists and stats the directories of one walk on worker threads,
// earliest first in the walk's order (each directory's entries before its
// subdirectories, those in listing order), and hands the results over in
// that order. It reads ahead of the walk by a bounded number of directories
// and entries; whoever waits for a result works on the earliest task meanwhile,
// so with no workers the walking thread does it all itself.
class DirectoryPrefetch
{
public:
    DirectoryPrefetch(int workers, bool indexHidden, bool skipMounted);
    ~DirectoryPrefetch();
    DirectoryPrefetch(const DirectoryPrefetch &) = delete;
    DirectoryPrefetch &operator=(const DirectoryPrefetch &) = delete;

    // Begins with the top directory, given by its whole path.
    std::shared_ptr<ListedDirectory> start(const QByteArray &path);
    // Waits until `directory` is listed; the walk is in it from then on.
    void enter(ListedDirectory &directory);
    // Waits until entry `index` of the entered `directory` has been looked at.
    ListedEntry &entry(ListedDirectory &directory, size_t index);
    // The walk is done with `subdirectory` and everything below it.
    void leave(const ListedDirectory &subdirectory);

private:
    struct Task
    {
        std::shared_ptr<ListedDirectory> directory;
        int chunk = -1; // -1: open and list the directory
        std::vector<qint64> order;
    };
    struct Later
    {
        bool operator()(const Task &a, const Task &b) const { return b.order < a.order; }
    };

    void push(std::shared_ptr<ListedDirectory> directory, int chunk);
    bool isObsolete(const Task &task) const;
    bool takeTask(Task &task);
    void run(Task &task, std::vector<std::shared_ptr<ListedDirectory>> &found);
    void finish(const Task &task, std::vector<std::shared_ptr<ListedDirectory>> &found);
    void runOne(std::unique_lock<std::mutex> &lock, Task &task);
    void waitUntil(std::unique_lock<std::mutex> &lock, const std::atomic<bool> &done);
    void work();
    void list(ListedDirectory &directory);
    void lookAt(ListedDirectory &directory, size_t index, std::vector<std::shared_ptr<ListedDirectory>> &found);

    const bool indexHidden;
    const bool skipMounted;

    std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable resultReady;
    std::priority_queue<Task, std::vector<Task>, Later> tasks;
    std::vector<qint64> frontier;                    // tasks ordered before it are not needed any more
    std::map<std::vector<qint64>, size_t> readAhead; // listed, not yet entered: entry counts
    size_t entriesAhead = 0;
    const ListedDirectory *wanted = nullptr;         // listed next by the walk, however far ahead the rest is
    int idleWorkers = 0;
    bool walkWaiting = false;
    bool quitting = false;
    std::vector<std::thread> workers;
};
