// Loads a catalogue file and prints the load time beside the time of reading
// the same file once, the load's processor time and the threads that worked,
// the memory held per record after the load and the bytes the names and texts
// take, and the machine's load average at the start and at the end.
//
//   bench_load <catalogue.dir>

#include "benchArguments.h"
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "platform/regularFile.h"
#include "stepFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Reads the whole file through a small block as cat does (the kernel copies
// every byte); false when it cannot be read. Only what the loader reads: a
// FIFO or a device would make the read wait or never end.
bool readOnce(const QString &path, QString &reason)
{
    QFile file(path);
    if (!openRegularFile(file, path, reason))
        return false;
    std::vector<char> block(size_t(128) << 10);
    qint64 got = 0;
    while ((got = file.read(block.data(), qint64(block.size()))) > 0) {
    }
    return got == 0;
}

double perRecord(quint64 bytes)
{
    return double(bytes) / std::max<quint32>(catalogue.fileRecordCount, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream out(stdout);
    if (arguments.size() < 2) {
        out << "usage: bench_load <catalogue.dir>\n";
        return 2;
    }
    const QString path = arguments[1];
    setCoreOptionDefaults();
    out << "load average at start: " << loadAverage() << '\n';

    // An untimed read first, so that both timed steps find the file in the cache.
    QString reason;
    if (!readOnce(path, reason)) {
        out << "cannot read " << path << ": " << reason << '\n';
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    readOnce(path, reason);
    const qint64 reading = timer.elapsed();
    out << "read once: " << reading << " ms, " << QFile(path).size() / (1024 * 1024) << " MiB\n";

    const quint64 before = residentBytes();
    StepFigures figures;
    if (!readCatalog(catalogue, nullptr, path)) {
        out << "cannot load " << path << '\n';
        return 1;
    }
    figures.stop();
    const qint64 loading = figures.wallMs();
    const quint64 loaded = residentBytes();
    out << "load:      " << loading << " ms, " << catalogue.fileRecordCount << " records; ratio (load / read): "
        << (reading > 0 ? double(loading) / reading : 0.0) << '\n'
        << "load cost: " << figures.summary() << '\n'
        << "resident after load: " << perRecord(loaded - before) << " bytes per record (peak "
        << perRecord(peakResidentBytes() - before) << ")\n"
        << "names and texts: " << catalogue.texts.usedBytes() << " bytes ("
        << perRecord(catalogue.texts.usedBytes()) << " per record)\n";
    // What the main window holds once it shows the catalogue: every record selected.
    catalogue.selectAllRecords();
    out << "resident with every record selected: " << perRecord(residentBytes() - before) << " bytes per record\n"
        << "load average at end: " << loadAverage() << '\n';
    return 0;
}
