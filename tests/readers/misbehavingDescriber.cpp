// A describing worker that misbehaves as a damaged file makes a library do,
// chosen by the file's name: "hang…" never answers, "crash…" dies, "oom…"
// asks for more memory than the worker may have, "garbage…" answers what
// cannot be, "quit…" leaves without a word. Other files are described for real.

#include "readers/describer/describerWorker.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstdlib>

#include <unistd.h>

namespace {

LibraryEnd misbehave(LibraryJob job, const LibraryFile &file, LibraryAnswers &answers)
{
    const QString name =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(file.descriptor)).symLinkTarget()).fileName();
    if (name.startsWith(QLatin1String("hang")))
        for (;;)
            pause();
    if (name.startsWith(QLatin1String("crash")))
        std::abort();
    if (name.startsWith(QLatin1String("oom"))) {
        volatile char *wasted = new char[size_t(1) << 40];
        wasted[0] = 1;
    }
    if (name.startsWith(QLatin1String("garbage"))) {
        const QByteArray noise(64, char(0xA5));
        [[maybe_unused]] const ssize_t written = write(3, noise.constData(), size_t(noise.size()));
        for (;;)
            pause();
    }
    if (name.startsWith(QLatin1String("quit")))
        _exit(0);
    return runLibraryJob(job, file, answers);
}

} // namespace

int main(int argc, char *argv[])
{
    return runDescriberWorker(argc, argv, misbehave);
}
