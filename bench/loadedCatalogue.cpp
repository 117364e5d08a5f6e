/*
 * Helpers shared by the benches: loading a catalogue file into the global store with every file
 * selected, writing or printing that selection, timing an external command, and reading a list of
 * thread counts. timeCommand spawns the program with its standard output on a pipe, reads the pipe
 * to its end while keeping the first 4 KiB and counting lines, then waits for the child. Its timer
 * runs from just before the spawn until the wait returns. environmentWith and pointersTo build the
 * null-terminated arrays the spawn takes.
 */
#include "loadedCatalogue.h"

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/store/programCatalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

bool loadCatalogue(const QString &path)
{
    if (!readCatalog(catalogue, nullptr, path)) {
        QTextStream(stderr) << "cannot load " << path << '\n';
        return false;
    }
    // Selecting every file is what lets writeSelectedNames and printSelection walk the whole
    // catalogue.
    catalogue.selectAllFiles();
    return true;
}

bool writeSelectedNames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (quint32 i = 0; i < catalogue.selectionCount; ++i)
        out << catalogue.texts.name(catalogue.fileRecords[catalogue.selectionList[i]]) << '\n';
    return out.status() == QTextStream::Ok;
}

void printSelection()
{
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    for (quint32 i = 0; i < catalogue.selectionCount; ++i) {
        const FileRecord &record = catalogue.fileRecords[catalogue.selectionList[i]];
        out << catalogue.volumeRecords[record.volume].name << '\t' << catalogue.subdirPathOf(record.subdir) << '\t'
            << catalogue.texts.name(record) << '\n';
    }
}

namespace {

// The environment of this process with the settings ("NAME=value") put over it.
std::vector<QByteArray> environmentWith(const QStringList &settings)
{
    std::vector<QByteArray> variables;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        // The prefix keeps the '=', so a setting for PATH does not replace PATHX. An entry without
        // '=' gives an empty prefix, which every setting starts with, so such an entry is dropped
        // whenever any setting is given.
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const QString &setting) {
            return setting.toLocal8Bit().startsWith(name);
        });
        if (!replaced)
            variables.push_back(entry);
    }
    for (const QString &setting : settings)
        variables.push_back(setting.toLocal8Bit());
    return variables;
}

// The pointers aim into the buffers of the QByteArrays, so the vector passed in must stay alive
// and unchanged until the spawn has used them.
std::vector<char *> pointersTo(std::vector<QByteArray> &texts)
{
    std::vector<char *> pointers;
    for (QByteArray &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

qint64 timeCommand(const QString &program, const QStringList &arguments, const QStringList &environment,
                   QByteArray *output, quint64 *lines)
{
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<QByteArray> variables = environmentWith(environment);
    std::vector<char *> argv = pointersTo(words);
    std::vector<char *> envp = pointersTo(variables);
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    const int failure = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must close, or read would never see end of file after the
    // child exits.
    close(channel[1]);
    if (failure != 0) {
        close(channel[0]);
        return -1;
    }
    const int keptBytes = 4096;
    QByteArray head;
    quint64 lineCount = 0;
    bool atLineStart = true;
    std::vector<char> block(size_t(64) << 10);
    ssize_t got = 0;
    while ((got = read(channel[0], block.data(), block.size())) != 0) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Appends only what still fits in 4096 bytes: with 4,000 kept and 65,536 read, 96 are
        // added.
        head.append(block.data(), int(std::min<ssize_t>(got, std::max(0, keptBytes - head.size()))));
        if (!lines)
            continue;
        // A line counts at each newline that ends some text, so empty lines do not count; trailing
        // text without a newline adds one at the end. For example "a\n\nb" counts 2.
        for (ssize_t i = 0; i < got; ++i) {
            if (block[size_t(i)] == '\n' && !atLineStart)
                ++lineCount;
            atLineStart = block[size_t(i)] == '\n';
        }
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const qint64 elapsed = timer.elapsed();
    // A child killed by a signal gives -1, while any normal exit, even with a failing status,
    // gives the time.
    if (!WIFEXITED(status))
        return -1;
    if (output)
        *output = head;
    if (lines)
        *lines = lineCount + (atLineStart ? 0 : 1);
    return elapsed;
}

QList<int> threadCounts(const QString &list)
{
    QList<int> counts;
    for (const QString &entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int count = entry.toInt(&ok);
        if (ok && count > 0)
            counts.append(count);
    }
    // Entries that are not positive numbers are skipped ("2,x,0,6" gives 2 and 6); with none left
    // the list is 1, 2, 4, 8.
    return counts.isEmpty() ? QList<int>{1, 2, 4, 8} : counts;
}
