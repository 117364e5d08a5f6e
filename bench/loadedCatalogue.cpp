#include "loadedCatalogue.h"

#include "catalog/catalogFile.h"
#include "catalog/programCatalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <algorithm>

bool loadCatalogue(const QString &path)
{
    if (!readCatalog(catalogue, nullptr, path)) {
        QTextStream(stderr) << "cannot load " << path << '\n';
        return false;
    }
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

qint64 timeCommand(const QString &program, const QStringList &arguments, const QStringList &environment,
                   QByteArray *output, quint64 *lines)
{
    QProcess process;
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const QString &setting : environment)
            variables.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(variables);
    }
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int keptBytes = 4096;
    QByteArray head;
    quint64 lineCount = 0;
    bool atLineStart = true;
    const auto drain = [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        head.append(chunk.constData(), std::min(chunk.size(), std::max(0, keptBytes - head.size())));
        if (!lines)
            return;
        for (const char c : chunk) {
            if (c == '\n' && !atLineStart)
                ++lineCount;
            atLineStart = c == '\n';
        }
    };
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return -1;
    while (process.waitForReadyRead(-1))
        drain();
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    const qint64 elapsed = timer.elapsed();
    drain();
    if (process.exitStatus() != QProcess::NormalExit)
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
    return counts.isEmpty() ? QList<int>{1, 2, 4, 8} : counts;
}
