// Times a query over a catalogue file at several thread counts. For a name
// query of the form *text* it also times grep -F -i -c on the same names.
//
//   bench_query <catalogue.dir> <code> [pattern] [threads, e.g. 1,2,4,8] [--print]
//
// Codes: 1 name, 18 any text, 19..21 archives, 29..33 file types (no pattern).

#include "catalog/optionValues.h"
#include "catalog/programCatalogue.h"
#include "catalog/queryDriver.h"
#include "catalog/queryProgram.h"
#include "loadedCatalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

void setPattern(QueryProgram &program, int code, const QString &pattern)
{
    switch (code) {
    case FileNameCode:
    case FoldedFileNameCode:
        program.fileNamePattern = pattern;
        break;
    case AnyTextCode:
    case FoldedAnyTextCode:
        program.anyTextPattern = pattern;
        break;
    case ArchivesByNameCode:
        program.archivePattern = pattern;
        break;
    default:
        break;
    }
}

// "*text*" with no other wildcard gives text; anything else has no grep equivalent.
QString grepLiteral(int code, const QString &pattern)
{
    if (code != FileNameCode || pattern.size() < 3 || !pattern.startsWith(QLatin1Char('*'))
        || !pattern.endsWith(QLatin1Char('*')))
        return QString();
    const QString inner = pattern.mid(1, pattern.size() - 2);
    for (const QChar c : inner) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            return QString();
    }
    return inner;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool print = arguments.removeAll(QStringLiteral("--print")) > 0;
    QTextStream out(stdout);
    if (arguments.size() < 3) {
        out << "usage: bench_query <catalogue.dir> <code> [pattern] [threads] [--print]\n";
        return 2;
    }
    setCoreOptionDefaults();
    QElapsedTimer timer;
    timer.start();
    if (!loadCatalogue(arguments[1]))
        return 1;
    out << "loaded " << catalogue.fileRecordCount << " records in " << timer.elapsed() << " ms\n";

    const int code = arguments[2].toInt();
    const QString pattern = arguments.value(3);
    const QList<int> threads = threadCounts(arguments.value(4));
    QueryProgram program;
    program.append(code);
    setPattern(program, code, pattern);

    qint64 fullThreads = -1;
    for (const int count : threads) {
        Max_threads = count;
        timer.restart();
        runQuery(catalogue, program);
        const qint64 elapsed = timer.elapsed();
        out << "query " << code << " \"" << pattern << "\", " << count << " thread(s): " << elapsed << " ms, "
            << catalogue.selectionCount << " records\n";
        fullThreads = elapsed;
    }
    const QString literal = grepLiteral(code, pattern);
    if (!literal.isEmpty()) {
        QTemporaryDir scratch;
        const QString names = scratch.filePath(QStringLiteral("names.txt"));
        const quint32 kept = catalogue.selectionCount;
        catalogue.selectAllFiles();
        writeSelectedNames(names);
        const qint64 grep = timeCommand(QStringLiteral("grep"), {QStringLiteral("-F"), QStringLiteral("-i"),
                                                                 QStringLiteral("-c"), literal, names});
        out << "grep -F -i -c \"" << literal << "\": " << grep << " ms; ratio (query at " << threads.last()
            << " threads / grep): " << (grep > 0 ? double(fullThreads) / grep : 0.0) << '\n';
        catalogue.selectionCount = 0;
        runQuery(catalogue, program);
        Q_ASSERT(catalogue.selectionCount == kept);
    }
    if (print)
        printSelection();
    return 0;
}
