/*
 * Lists a directory tree on worker threads ahead of a single walk that visits it in order. Each
 * directory is first a listing task. After it is listed, its entries are split into chunks of 256,
 * and each chunk task stats its entries and queues every new subdirectory as a listing task. Every
 * task carries an order, the directory's position as a path of entry indices, which the queue and
 * the frontier compare. The walk calls start(), then enter() on each directory, entry() for each
 * entry and leave() on each subdirectory it finishes. enter() and entry() block until the needed
 * work is done and run queued tasks themselves meanwhile. One mutex guards the queue, the frontier
 * and the read-ahead counts, while the listed and chunkDone flags let finished work be read
 * without it.
 */
#include "indexing/directoryPrefetch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Entries looked at by one task: big directories are shared out among the
// workers, small ones are one task.
constexpr size_t chunkSize = 256;
// How far the workers may list ahead of the walk; each listed directory
// holds a descriptor open.
constexpr size_t maxDirectoriesAhead = 128;
// The other read-ahead limit counts the entries of directories that are listed but not yet
// entered; reaching either limit holds back further listing.
constexpr size_t maxEntriesAhead = 1 << 16;
// A chunk's place sorts before any subdirectory of its directory.
constexpr qint64 chunkOrder = -(qint64(1) << 40);

// Modification time in local time, converted once per file.
void setTimestamp(ListedEntry &entry, const struct timespec &modified)
{
    struct tm local {};
    const time_t seconds = modified.tv_sec;
    // On failure the entry keeps its default date and time.
    if (!localtime_r(&seconds, &local))
        return;
    entry.date = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // Milliseconds since local midnight, with a leap second counted as 59: 13:05:07.250 gives
    // ((13*60+5)*60+7)*1000+250 = 47107250.
    entry.time = ((local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59)) * 1000
        + int(modified.tv_nsec / 1000000);
}

void setName(ListedEntry &entry)
{
    entry.name = QString::fromUtf8(entry.rawName);
    // Flagged only when decoding put in a replacement character and re-encoding does not give back
    // the raw bytes, so a valid name that itself holds U+FFFD passes.
    entry.badName = entry.name.contains(QChar::ReplacementCharacter) && entry.name.toUtf8() != entry.rawName;
}

} // namespace

SharedDescriptor::~SharedDescriptor()
{
    // Runs when the last holder lets go: the listed directory, or a subdirectory that still has to
    // be opened through it.
    close(descriptor);
}

DirectoryPrefetch::DirectoryPrefetch(int workerCount, bool hidden, bool mounted)
    : indexHidden(hidden)
    , skipMounted(mounted)
{
    // Fewer workers only make the walk slower: the waiting walk does what nobody took.
    try {
        // Threads created before a failure keep running and are joined on destruction.
        for (int i = 0; i < workerCount; ++i)
            workers.emplace_back([this] { work(); });
    } catch (const std::system_error &) {
    }
}

DirectoryPrefetch::~DirectoryPrefetch()
{
    {
        std::lock_guard<std::mutex> hold(mutex);
        // Set under the lock, so no worker misses it between checking the flag and waiting.
        quitting = true;
    }
    workAvailable.notify_all();
    for (std::thread &worker : workers)
        worker.join();
}

std::shared_ptr<ListedDirectory> DirectoryPrefetch::start(const QByteArray &path)
{
    auto top = std::make_shared<ListedDirectory>();
    top->rawName = path;
    std::lock_guard<std::mutex> hold(mutex);
    // The top directory has an empty position, and -1 makes this a listing task.
    push(top, -1);
    workAvailable.notify_one();
    return top;
}

void DirectoryPrefetch::push(std::shared_ptr<ListedDirectory> directory, int chunk)
{
    Task task{std::move(directory), chunk, {}};
    task.order = task.directory->position;
    if (chunk >= 0)
        task.order.push_back(chunkOrder + chunk);
    tasks.push(std::move(task));
}

// Whatever comes before the frontier belongs to subdirectories the walk has
// left, except the rest of the directories it is in.
bool DirectoryPrefetch::isObsolete(const Task &task) const
{
    // After leave() on {3,7} the frontier is {3,8}. A listing task at {3,7,2} is then dropped, but
    // the entry chunks of an entered directory still in use are not.
    return task.order < frontier && !(task.chunk >= 0 && task.directory->entered);
}

bool DirectoryPrefetch::takeTask(Task &task)
{
    while (!tasks.empty()) {
        const Task &top = tasks.top();
        if (isObsolete(top)) {
            tasks.pop();
            continue;
        }
        const bool farAhead = readAhead.size() >= maxDirectoriesAhead || entriesAhead >= maxEntriesAhead;
        // Listing tasks wait while either limit is reached, unless the walk is waiting for that
        // directory. Chunk tasks always run. Only the top is looked at, so everything behind a
        // held listing task waits too.
        if (top.chunk < 0 && top.directory.get() != wanted && farAhead)
            return false;
        task = top;
        tasks.pop();
        return true;
    }
    return false;
}

void DirectoryPrefetch::runOne(std::unique_lock<std::mutex> &held, Task &task)
{
    std::vector<std::shared_ptr<ListedDirectory>> found;
    // The filesystem work runs without the lock; its results are published under it.
    held.unlock();
    run(task, found);
    held.lock();
    finish(task, found);
}

void DirectoryPrefetch::run(Task &task, std::vector<std::shared_ptr<ListedDirectory>> &found)
{
    ListedDirectory &directory = *task.directory;
    if (task.chunk < 0) {
        list(directory);
        return;
    }
    const size_t first = size_t(task.chunk) * chunkSize;
    // Chunk 2 covers entries 512 to 767, clipped to the directory's size.
    const size_t end = std::min(directory.entries.size(), first + chunkSize);
    for (size_t index = first; index < end; ++index)
        lookAt(directory, index, found);
}

void DirectoryPrefetch::finish(const Task &task, std::vector<std::shared_ptr<ListedDirectory>> &found)
{
    ListedDirectory &directory = *task.directory;
    if (task.chunk < 0) {
        const size_t count = directory.entries.size();
        // One flag per chunk, rounded up: 600 entries give 3 chunks. An empty directory gets none
        // and no chunk task.
        directory.chunkDone = std::make_unique<std::atomic<bool>[]>((count + chunkSize - 1) / chunkSize);
        for (size_t chunk = 0; chunk * chunkSize < count; ++chunk)
            push(task.directory, int(chunk));
        // Counted as read ahead only when the walk has neither entered nor passed it; enter() and
        // leave() take the count off again.
        if (!directory.entered && !(directory.position < frontier)) {
            readAhead.emplace(directory.position, count);
            entriesAhead += count;
        }
        // Released after the entries and chunk flags are in place, so a reader that sees it set
        // finds them.
        directory.listed.store(true, std::memory_order_release);
    } else {
        // Subdirectories are queued only once their chunk is done, each as a listing task.
        for (std::shared_ptr<ListedDirectory> &subdirectory : found)
            push(std::move(subdirectory), -1);
        directory.chunkDone[size_t(task.chunk)].store(true, std::memory_order_release);
    }
    // The waiting walk wakes to check its flag or to take the new tasks.
    if (walkWaiting)
        resultReady.notify_one();
    if (idleWorkers > 0 && !tasks.empty())
        workAvailable.notify_all();
}

void DirectoryPrefetch::work()
{
    std::unique_lock<std::mutex> held(mutex);
    while (!quitting) {
        Task task;
        if (takeTask(task)) {
            runOne(held, task);
            continue;
        }
        ++idleWorkers;
        // idleWorkers tells finish(), enter() and leave() whether a wakeup is worth sending.
        workAvailable.wait(held);
        --idleWorkers;
    }
}

void DirectoryPrefetch::waitUntil(std::unique_lock<std::mutex> &held, const std::atomic<bool> &done)
{
    // The walk does not only sleep while work is queued: it takes tasks itself, possibly the one
    // it waits for, and sleeps on resultReady only when none can be taken.
    while (!done.load(std::memory_order_acquire)) {
        Task task;
        if (takeTask(task)) {
            runOne(held, task);
            continue;
        }
        walkWaiting = true;
        resultReady.wait(held);
        walkWaiting = false;
    }
}

void DirectoryPrefetch::enter(ListedDirectory &directory)
{
    std::unique_lock<std::mutex> held(mutex);
    directory.entered = true;
    const auto counted = readAhead.find(directory.position);
    // An entered directory no longer counts against the read-ahead limits.
    if (counted != readAhead.end()) {
        entriesAhead -= counted->second;
        readAhead.erase(counted);
    }
    if (directory.listed.load(std::memory_order_acquire)) {
        if (idleWorkers > 0)
            workAvailable.notify_all();
        return;
    }
    // Lets this directory's listing task past the read-ahead limits in takeTask().
    wanted = &directory;
    if (idleWorkers > 0)
        workAvailable.notify_all();
    waitUntil(held, directory.listed);
    wanted = nullptr;
}

ListedEntry &DirectoryPrefetch::entry(ListedDirectory &directory, size_t index)
{
    // Entry 300 lies in chunk 1. The flag array exists only once the directory is listed, which
    // enter() waits for.
    const std::atomic<bool> &done = directory.chunkDone[index / chunkSize];
    if (!done.load(std::memory_order_acquire)) {
        std::unique_lock<std::mutex> held(mutex);
        waitUntil(held, done);
    }
    return directory.entries[index];
}

void DirectoryPrefetch::leave(const ListedDirectory &subdirectory)
{
    std::lock_guard<std::mutex> hold(mutex);
    frontier = subdirectory.position;
    // Just past the subdirectory: leaving {3,7} gives {3,8}, so tasks under it become obsolete.
    ++frontier.back();
    // Drops the counts of directories the walk has now passed, for as long as the first key lies
    // before the frontier.
    while (!readAhead.empty() && readAhead.begin()->first < frontier) {
        entriesAhead -= readAhead.begin()->second;
        readAhead.erase(readAhead.begin());
    }
    // Room to read ahead, or a task no longer held up behind one that is not needed.
    if (idleWorkers > 0)
        workAvailable.notify_all();
}

void DirectoryPrefetch::list(ListedDirectory &directory)
{
    // The start path is opened relative to the working directory; every other directory is opened
    // by name through its parent's descriptor.
    const int parent = directory.parent ? directory.parent->descriptor : AT_FDCWD;
    // A subdirectory that became a link since it was listed is not followed;
    // the start path ends in "/", so a link given there still is.
    const int opened = openat(parent, directory.rawName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    directory.openError = opened < 0 ? errno : 0;
    // The parent's descriptor is no longer needed here, so dropping this share lets it close once
    // nothing else holds it.
    directory.parent.reset();
    if (opened < 0)
        return;
    directory.descriptor = std::make_shared<SharedDescriptor>(opened);
    struct stat self {};
    if (fstat(opened, &self) != 0) {
        directory.readError = errno;
        return;
    }
    // closedir() closes the stream's descriptor, so the stream gets a duplicate and `opened` stays
    // open for the chunk tasks' fstatat().
    const int listing = dup(opened);
    DIR *stream = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!stream) {
        directory.readError = errno;
        if (listing >= 0)
            close(listing);
        return;
    }
    while (const dirent *found = readdir(stream)) {
        const char *name = found->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (!indexHidden && name[0] == '.')
            continue;
        ListedEntry entry;
        entry.rawName = QByteArray(name);
        // d_type may be DT_UNKNOWN; lookAt() then finds the type with fstatat().
        entry.type = found->d_type;
        directory.entries.push_back(std::move(entry));
    }
    closedir(stream);
    // Only a directory listed without error joins the chain its subdirectories inherit. Its
    // identity, last in the chain, is what the mount and loop checks compare against.
    directory.openAbove.emplace_back(self.st_dev, self.st_ino);
}

// A file is stat'ed through a link, a directory is not: links to
// directories are never entered. FIFOs, devices and sockets are not stat'ed.
void DirectoryPrefetch::lookAt(ListedDirectory &directory, size_t index,
                               std::vector<std::shared_ptr<ListedDirectory>> &found)
{
    ListedEntry &entry = directory.entries[index];
    const int at = directory.descriptor->descriptor;
    const char *name = entry.rawName.constData();
    struct stat status {};
    bool followed = false;
    bool examined = false;
    if (entry.type == DT_REG || entry.type == DT_LNK) {
        followed = true;
        examined = fstatat(at, name, &status, 0) == 0;
    } else if (entry.type == DT_DIR || entry.type == DT_UNKNOWN) {
        examined = fstatat(at, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
        if (examined && S_ISLNK(status.st_mode)) {
            followed = true;
            examined = fstatat(at, name, &status, 0) == 0;
        }
    } else {
        // Other types keep their default kind and get no name.
        return;
    }
    if (!examined) {
        entry.kind = ListedEntry::Kind::Unexamined;
        entry.statError = errno;
        setName(entry);
        return;
    }
    if (S_ISREG(status.st_mode)) {
        entry.kind = ListedEntry::Kind::File;
        setName(entry);
        entry.size = quint64(status.st_size);
        setTimestamp(entry, status.st_mtim);
        return;
    }
    // A link to a directory, or anything that is neither a file nor a directory, is left with its
    // default kind.
    if (followed || !S_ISDIR(status.st_mode))
        return;
    const ListedDirectory::Identity identity(status.st_dev, status.st_ino);
    // A directory on a device other than this one's is skipped when mounted file systems are not
    // indexed.
    if (skipMounted && identity.first != directory.openAbove.back().first)
        return;
    setName(entry);
    // A directory with the same device and inode as one open above it would lead back into itself.
    if (std::find(directory.openAbove.begin(), directory.openAbove.end(), identity) != directory.openAbove.end()) {
        entry.kind = ListedEntry::Kind::LoopsBack;
        return;
    }
    entry.kind = ListedEntry::Kind::Subdirectory;
    auto subdirectory = std::make_shared<ListedDirectory>();
    // Its position is the parent's plus this entry's index, which orders it among the tasks.
    subdirectory->position = directory.position;
    subdirectory->position.push_back(qint64(index));
    subdirectory->rawName = entry.rawName;
    subdirectory->parent = directory.descriptor;
    subdirectory->openAbove = directory.openAbove;
    entry.subdirectory = subdirectory;
    found.push_back(std::move(subdirectory));
}
