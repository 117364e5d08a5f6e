// Times a query over a catalogue file at several thread counts. For a name
// query it then also times grep -i -c on the same names: -F with the text of
// *text*, otherwise -E with the pattern written as an extended expression;
// and, where plocate is installed, a whole plocate -i -c process over a
// database of the same names made beforehand with plocate-build -p (the text
// as it is, or --regex with the expression).
//
//   bench_query <catalogue.dir> <code> [pattern] [threads, e.g. 1,2,4,8] [--print] [--csv OUT.csv] [--edit N]
//
// Codes: 1 name, 18 any text, 19..21 archives, 29..33 file types (no pattern);
// ranges: 8 and 9 volume number, 13 and 14 date, 15 and 16 size ("2 MB (bin)").
// Several codes, comma-separated, run together as the file-type dialog's
// checked boxes do (e.g. 30,33: fonts or sounds).
// The names query takes "names:<field>" or "names:<field>:folded" for the
// code and the field's text as typed into it; fields: filename, subdir, disk,
// comment, category, extra.
// Special queries: dup or uniq with the dialog's boxes as the pattern (any of
// size,time,hour,displayed; "-" for none), noback with the volume's name.
// --csv writes the resulting selection as the main window's CSV export does,
// with the default table design's columns.
// --edit N first changes the comment of N records spread evenly over the
// catalogue, as editing a table cell does, and the name of every tenth of
// them; the first query after them finds which records' texts then lie out
// of record order, and that step is timed on its own.

#include "benchArguments.h"
#include "catalog/collation/collators.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/nameScan.h"
#include "catalog/queries/namesQuery.h"
#include "catalog/queries/queryDriver.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/queries/rangeQuery.h"
#include "catalog/queries/specialQueries.h"
#include "catalog/store/programCatalogue.h"
#include "loadedCatalogue.h"
#include "options/tableDesign.h"
#include "stepFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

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
    // Range bounds as the range dialog takes them: a volume number, a date
    // (yyyy-MM-dd, optionally with THH:mm:ss), a count with one of its size units.
    case DiskNumberFromCode:
        program.diskNumberFrom = pattern.toUInt();
        break;
    case DiskNumberToCode:
        program.diskNumberTo = pattern.toUInt();
        break;
    case EarliestDateCode:
    case LatestDateCode:
        (code == EarliestDateCode ? program.earliest : program.latest) =
            QDateTime::fromString(pattern, Qt::ISODate);
        break;
    case MinSizeCode:
    case MaxSizeCode: {
        const QString unit = pattern.section(QLatin1Char(' '), 1);
        const auto named = std::find_if(sizeUnits.begin(), sizeUnits.end(), [&](const SizeUnit &candidate) {
            return unit == QLatin1String(candidate.text);
        });
        const quint32 count = pattern.section(QLatin1Char(' '), 0, 0).toUInt();
        (code == MinSizeCode ? program.minSize : program.maxSize) = sizeInBytes(count, int(named - sizeUnits.begin()));
        break;
    }
    default:
        break;
    }
}

// The names query's program for "names:<field>[:folded]", or false.
bool namesQuery(const QString &query, const QString &typed, QueryProgram &program)
{
    const QStringList parts = query.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3 || parts[0] != QLatin1String("names"))
        return false;
    const std::pair<const char *, NamesField> fields[] = {
        {"filename", NamesField::FileName}, {"subdir", NamesField::Subdir},     {"disk", NamesField::Disk},
        {"comment", NamesField::Comment},   {"category", NamesField::Category}, {"extra", NamesField::Extra}};
    const bool folded = parts.size() == 3 && parts[2] == QLatin1String("folded");
    for (const auto &[name, field] : fields) {
        if (parts[1] == QLatin1String(name) && (parts.size() == 2 || folded)) {
            program = namesQueryProgram(field, typed, folded, 0, false);
            return true;
        }
    }
    return false;
}

// The grep that keeps the same names as a name query: -F and the text for
// "*text*", else -E and an expression; none for other queries or an unclosed "[".
struct GrepEquivalent
{
    QString mode;
    QString expression;
};

GrepEquivalent grepEquivalent(int code, const QString &pattern)
{
    if (code != FileNameCode)
        return {};
    const bool leading = pattern.startsWith(QLatin1Char('*'));
    const bool trailing = pattern.size() > 1 && pattern.endsWith(QLatin1Char('*'));
    const QString body = pattern.mid(leading, pattern.size() - leading - trailing);
    if (body.isEmpty())
        return {};
    const QString wildcards = QStringLiteral("*?[");
    if (leading && trailing && std::none_of(body.begin(), body.end(), [&](QChar c) { return wildcards.contains(c); }))
        return {QStringLiteral("-F"), body};
    // The pattern matches the whole name; a star at either end drops that anchor.
    QString expression = leading ? QString() : QStringLiteral("^");
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == QLatin1Char('*')) {
            expression += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            expression += QLatin1Char('.');
        } else if (c == QLatin1Char('[')) {
            // The set syntax is the bracket expression's, with "!" also for negation.
            int end = i + 1;
            if (end < body.size() && (body[end] == QLatin1Char('!') || body[end] == QLatin1Char('^')))
                ++end;
            end = body.indexOf(QLatin1Char(']'), end + 1);
            if (end < 0)
                return {};
            QString set = body.mid(i, end - i + 1);
            if (set[1] == QLatin1Char('!'))
                set[1] = QLatin1Char('^');
            expression += set;
            i = end;
        } else {
            if (QStringLiteral("\\.[]{}()+^$|").contains(c))
                expression += QLatin1Char('\\');
            expression += c;
        }
    }
    if (!trailing)
        expression += QLatin1Char('$');
    return {QStringLiteral("-E"), expression};
}

// Times plocate over a database of the names in `names`, counting as grep
// does; nothing when plocate is not installed.
void timePlocate(const QString &names, const GrepEquivalent &grep, qint64 queryTime, QTextStream &out)
{
    const QString locate = QStandardPaths::findExecutable(QStringLiteral("plocate"));
    QString build = QStandardPaths::findExecutable(QStringLiteral("plocate-build"));
    if (build.isEmpty())
        build = QStandardPaths::findExecutable(QStringLiteral("plocate-build"), {QStringLiteral("/usr/sbin")});
    if (locate.isEmpty() || build.isEmpty()) {
        out << "plocate not installed: no plocate figure\n";
        return;
    }
    const QString database = names + QStringLiteral(".plocate");
    if (timeCommand(build, {QStringLiteral("-p"), names, database}) < 0) {
        out << "plocate-build failed: no plocate figure\n";
        return;
    }
    QStringList arguments{QStringLiteral("-d"), database, QStringLiteral("-i"), QStringLiteral("-c")};
    if (grep.mode == QLatin1String("-E"))
        arguments << QStringLiteral("--regex");
    arguments << grep.expression;
    QByteArray counted;
    const qint64 locateTime = timeCommand(locate, arguments, {QStringLiteral("LC_ALL=C.UTF-8")}, &counted);
    out << "plocate " << arguments.mid(2).join(QLatin1Char(' ')) << ": " << locateTime
        << " ms (whole process); ratio (query / plocate): " << (locateTime > 0 ? double(queryTime) / locateTime : 0.0)
        << "; plocate counted " << counted.trimmed() << " names\n";
}

// Runs a special query as its dialog does, the sort at each thread count; false for another code.
bool runSpecialQuery(const QString &code, const QString &argument, const QList<int> &threads, QTextStream &out)
{
    if (code != QLatin1String("dup") && code != QLatin1String("uniq") && code != QLatin1String("noback"))
        return false;
    setUpCollators();
    const QStringList boxes = argument.split(QLatin1Char(','));
    DuplicateQuery query;
    query.keepMatches = code == QLatin1String("dup");
    query.requireSize = boxes.contains(QLatin1String("size"));
    query.requireTime = boxes.contains(QLatin1String("time"));
    query.allowHour = boxes.contains(QLatin1String("hour"));
    query.onlyDisplayed = boxes.contains(QLatin1String("displayed"));
    qint64 volume = -1;
    for (quint32 v = 0; v < catalogue.volumeCount && code == QLatin1String("noback"); ++v) {
        if (catalogue.volumeRecords[v].name == argument)
            volume = v;
    }
    if (code == QLatin1String("noback") && volume < 0) {
        out << "no volume named \"" << argument << "\"\n";
        return true;
    }
    QElapsedTimer timer;
    for (const int count : threads) {
        catalogue.selectAllRecords();
        timer.start();
        const bool done = volume < 0 ? queryDuplicates(catalogue, nullptr, query, count)
                                     : queryNotBackedUp(catalogue, nullptr, quint32(volume), false, count);
        dropRemovedEntries(catalogue);
        out << "query " << code << " \"" << argument << "\", " << count << " thread(s): " << timer.elapsed() << " ms, "
            << (done ? catalogue.selectionCount : 0) << " records\n";
    }
    return true;
}

// The selection into a new CSV file, as the export command writes it.
bool exportSelection(const QString &path, QTextStream &out)
{
    QElapsedTimer timer;
    timer.start();
    const CsvFileResult result = exportCsvFile(path, false, catalogue, csvColumns(TableDesign()),
                                               QLocale::system().dateFormat(QLocale::ShortFormat));
    if (result.outcome != CsvFileResult::Written) {
        out << "csv export to " << path << " failed: " << result.error << '\n';
        return false;
    }
    out << "csv export of " << catalogue.selectionCount << " records to " << path << ": " << timer.elapsed() << " ms\n";
    return true;
}

// Changes the comment of `edits` records spread evenly over the catalogue
// and the name of every tenth of them, one at a time as the table's cell
// editor does (it edits no names: those go to the text store directly).
void editRecords(quint32 edits, QTextStream &out)
{
    const quint32 count = catalogue.fileRecordCount;
    edits = std::min(edits, count);
    quint32 renamed = 0;
    StepFigures figures;
    for (quint32 k = 0; k < edits; ++k) {
        FileRecord &record = catalogue.fileRecords[quint32(quint64(k) * count / edits)];
        storeText(catalogue, record, commentText, QStringLiteral("edited comment %1").arg(k));
        // A placeholder's name stays empty.
        if (k % 10 == 0 && !record.isPlaceholder()) {
            catalogue.texts.setName(record, catalogue.texts.name(record) + QStringLiteral(".old"));
            ++renamed;
        }
    }
    figures.stop();
    out << edits << " comments and " << renamed << " names changed: " << figures.wallMs() << " ms\n";
    StepFigures order;
    const OutOfOrderRecords &apart = outOfOrderRecords(catalogue);
    order.stop();
    out << "records out of order found: " << order.wallMs() << " ms, "
        << (apart.isTracked() ? QString::number(apart.size()) + QStringLiteral(" of them")
                              : QStringLiteral("too many (queries test every record)"))
        << "; " << order.summary() << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool print = arguments.removeAll(QStringLiteral("--print")) > 0;
    QString csv;
    const int csvAt = arguments.indexOf(QStringLiteral("--csv"));
    if (csvAt > 0 && csvAt + 1 < arguments.size()) {
        csv = arguments.takeAt(csvAt + 1);
        arguments.removeAt(csvAt);
    }
    // The number of records to edit first, or -1.
    qint64 edits = -1;
    const int editAt = arguments.indexOf(QStringLiteral("--edit"));
    if (editAt > 0 && editAt + 1 < arguments.size()) {
        bool number = false;
        edits = arguments.takeAt(editAt + 1).toUInt(&number);
        arguments.removeAt(editAt);
        if (!number)
            edits = -1;
    }
    QTextStream out(stdout);
    if (arguments.size() < 3 || arguments.contains(QStringLiteral("--csv")) || arguments.contains(QStringLiteral("--edit"))
        || (editAt > 0 && edits < 0)) {
        out << "usage: bench_query <catalogue.dir> <code|names:field[:folded]> [pattern] [threads] [--print] "
               "[--csv OUT.csv] [--edit N]\n";
        return 2;
    }
    setCoreOptionDefaults();
    const quint64 residentBefore = residentBytes();
    QElapsedTimer timer;
    timer.start();
    if (!loadCatalogue(arguments[1]))
        return 1;
    out << "loaded " << catalogue.fileRecordCount << " records in " << timer.elapsed() << " ms\n";
    if (edits >= 0) {
        editRecords(quint32(edits), out);
        out << "resident after the edits: "
            << double(residentBytes() - residentBefore) / std::max<quint32>(catalogue.fileRecordCount, 1)
            << " bytes per record\n";
    }

    const QStringList codes = arguments[2].split(QLatin1Char(','));
    // grep stands in for a query of one name code only.
    int code = codes.size() == 1 ? codes.first().toInt() : 0;
    QString pattern = arguments.value(3);
    const QList<int> threads = threadCounts(arguments.value(4));
    if (runSpecialQuery(arguments[2], pattern, threads, out)) {
        if (print)
            printSelection();
        return csv.isEmpty() || exportSelection(csv, out) ? 0 : 1;
    }
    QueryProgram program;
    if (namesQuery(arguments[2], pattern, program)) {
        code = program.codes.front();
        // The file name is searched as "*text*": the grep below compares that.
        if (code == FileNameCode)
            pattern = program.fileNamePattern;
    } else if (arguments[2].startsWith(QLatin1String("names:"))) {
        out << "unknown names field: " << arguments[2] << '\n';
        return 2;
    } else {
        for (const QString &each : codes) {
            program.append(each.toInt());
            setPattern(program, each.toInt(), pattern);
        }
    }

    qint64 fullThreads = -1;
    out << "load average " << loadAverage() << '\n';
    for (const int count : threads) {
        Max_threads = count;
        StepFigures figures;
        runQuery(catalogue, program);
        figures.stop();
        out << "query " << arguments[2] << " \"" << pattern << "\", " << count << " thread(s): " << figures.wallMs()
            << " ms, " << catalogue.selectionCount << " records; " << figures.summary() << '\n';
        fullThreads = figures.wallMs();
    }
    out << "load average " << loadAverage() << '\n';
    const GrepEquivalent grep = grepEquivalent(code, pattern);
    if (!grep.mode.isEmpty()) {
        QTemporaryDir scratch;
        const QString names = scratch.filePath(QStringLiteral("names.txt"));
        const quint32 kept = catalogue.selectionCount;
        catalogue.selectAllFiles();
        writeSelectedNames(names);
        // Case folding as the query's needs a UTF-8 locale.
        QByteArray counted;
        const qint64 grepTime = timeCommand(QStringLiteral("grep"),
                                            {grep.mode, QStringLiteral("-i"), QStringLiteral("-c"), grep.expression, names},
                                            {QStringLiteral("LC_ALL=C.UTF-8")}, &counted);
        out << "grep " << grep.mode << " -i -c \"" << grep.expression << "\": " << grepTime << " ms; ratio (query at "
            << threads.last() << " threads / grep): " << (grepTime > 0 ? double(fullThreads) / grepTime : 0.0) << '\n'
            << "grep counted " << counted.trimmed() << " names (the query kept " << kept
            << "), in C.UTF-8, its output read through a pipe\n";
        timePlocate(names, grep, fullThreads, out);
        catalogue.selectionCount = 0;
        runQuery(catalogue, program);
        Q_ASSERT(catalogue.selectionCount == kept);
    }
    if (print)
        printSelection();
    return csv.isEmpty() || exportSelection(csv, out) ? 0 : 1;
}
