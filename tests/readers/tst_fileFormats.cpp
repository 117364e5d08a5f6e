// What every row of the file-type table must hold, whatever formats it lists.

#include "catalog/fileTypes/fileTypeTable.h"
#include "namedReader.h"
#include "readers/readerTable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <set>

namespace {

// Expanding the row list with FILE_FORMAT turned into its stringized id gives one name per row, in
// the header's order. An index into typeNames is therefore the row, and the id, that
// builtInReaders is indexed by.
const char *const typeNames[] = {
#define FILE_FORMAT(id, ...) #id,
#include "catalog/fileTypes/fileFormatRows.h"
#undef FILE_FORMAT
};

QByteArray rowName(int row)
{
    // This text labels the failing row in each QVERIFY2 message.
    return QByteArray("row ") + typeNames[row];
}

// The targets tests/fuzz/CMakeLists.txt makes itself, by name, with the types
// a family's target names; every other seed folder is a reader's.
struct ListedFuzzTargets
{
    // Each target's name, taken without a leading "fuzz_", is compared with the seed folder names.
    QStringList names;
    // These are the file-type ids listed after a family target's name, whose readers that target
    // runs.
    QStringList familyTypes;
};

ListedFuzzTargets listedFuzzTargets()
{
    // A missing or unreadable list yields empty lists, which everyReaderIsFuzzed then reports
    // through its family-target check.
    QFile list(QStringLiteral(KESTRAVA_FUZZ_DIR "/CMakeLists.txt"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // For a line such as "kestrava_add_family_fuzzer(fuzz_x A B", the captures are "family_", "x"
    // and " A B". MultilineOption lets ^ match at the start of every line.
    const QRegularExpression target(QStringLiteral("^kestrava_add_(\\w*)fuzzer\\((?:fuzz_)?(\\w+)((?: \\w+)*)"),
                                    QRegularExpression::MultilineOption);
    ListedFuzzTargets listed;
    auto found = target.globalMatch(QString::fromUtf8(list.readAll()));
    while (found.hasNext()) {
        const QRegularExpressionMatch line = found.next();
        listed.names << line.captured(2);
        // Only family targets contribute types. Other targets add just their name.
        if (line.captured(1) == QLatin1String("family_"))
            listed.familyTypes << line.captured(3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return listed;
}

} // namespace

class FileFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    void idsAreUniqueAndInOrder()
    {
        QSet<int> ids;
        for (int row = 0; row < fileTypeCount; ++row) {
            // Code such as builtInReaders[size_t(FileTypeId::Mkv)] indexes by id, so every row's
            // id must equal its position.
            QCOMPARE(int(fileFormats[row].id), row);
            ids.insert(int(fileFormats[row].id));
        }
        QCOMPARE(ids.size(), fileTypeCount);
    }

    void categoriesHaveSettingsGroups()
    {
        for (int row = 0; row < fileTypeCount; ++row)
            QVERIFY2(!fileTypeCategoryGroup(fileFormats[row].category).isEmpty(), rowName(row));
    }

    // Each extension a label names is one its pattern takes (a program's name
    // by its leading letters, as 7-zip's 7z); a self-extracting program's
    // label names its compression method, and it is an EXE, off until chosen.
    void patternsTakeTheirLabelsExtensions()
    {
        for (int row = 0; row < fileTypeCount; ++row) {
            const QRegularExpression &pattern = fileTypePattern(row);
            QVERIFY2(pattern.isValid(), rowName(row));
            QVERIFY2(pattern.patternOptions() & QRegularExpression::CaseInsensitiveOption, rowName(row));
            QCOMPARE(pattern.pattern(), QLatin1String(fileFormats[row].pattern));
            // Self-extracting rows are exempt from the label check. Their pattern must still take
            // "EXE", and their defaults must be 0, so they are off until chosen.
            if (fileFormats[row].category == SelfExtractingCategory) {
                QVERIFY2(pattern.match(QStringLiteral("EXE")).hasMatch(), rowName(row));
                QVERIFY2(fileFormats[row].defaults == 0, rowName(row));
                continue;
            }
            for (QString word : fileTypeLabel(row).split(QStringLiteral(", "))) {
                // A word such as "7-Zip" becomes "7ZIP". Its prefixes "7", "7Z", "7ZI" and so on
                // are tried in turn, and a pattern that takes any of them passes.
                word = word.toUpper().remove(QLatin1Char('-'));
                bool taken = false;
                for (int length = 1; length <= word.size() && !taken; ++length)
                    taken = pattern.match(word.left(length)).hasMatch();
                QVERIFY2(taken, rowName(row) + ": " + word.toUtf8());
            }
        }
    }

    // A seed folder names its reader's function without "add", in any case;
    // a reader listing several formats is fuzzed as the first.
    void seedFoldersFindTheirReaders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("row");
        QTest::newRow("same case") << "zip" << int(FileTypeId::Zip);
        QTest::newRow("other case") << "sevenZip" << int(FileTypeId::SevenZip);
        QTest::newRow("name not the id") << "hyper" << int(FileTypeId::Hyp);
        QTest::newRow("several formats") << "arc" << int(FileTypeId::Arc);
        // fileTypeCount is the no-match result. A family folder, a bare prefix of a name, and a
        // name still ending in "add" all find no reader.
        QTest::newRow("a family") << "images" << fileTypeCount;
        QTest::newRow("a prefix only") << "zi" << fileTypeCount;
        QTest::newRow("with the suffix") << "zipadd" << fileTypeCount;
    }

    void seedFoldersFindTheirReaders()
    {
        QFETCH(QString, folder);
        QFETCH(int, row);
        QCOMPARE(firstRowReadBy(folder.toStdString()), row);
    }

    // Each reader in the table is run by a fuzz target, its own or its
    // family's, but MediaInfoLib's movie and sound readers, which read a file
    // on disk, not bytes.
    void everyReaderIsFuzzed()
    {
        const ListedFuzzTargets listed = listedFuzzTargets();
        // An empty family list also catches an unreadable CMakeLists.txt, since listedFuzzTargets
        // returns empty lists in that case.
        QVERIFY2(!listed.familyTypes.isEmpty(), "no family target found in " KESTRAVA_FUZZ_DIR "/CMakeLists.txt");
        std::set<FileInfoReader> fuzzedReaders;
        for (const QString &name : listed.familyTypes) {
            const auto known = std::find_if(std::begin(typeNames), std::end(typeNames),
                                            [&name](const char *typeName) { return name == QLatin1String(typeName); });
            QVERIFY2(known != std::end(typeNames),
                     qPrintable(QStringLiteral("a family target lists %1, which is no file type").arg(name)));
            // The reader for the type's row is stored, so a reader that serves several rows counts
            // as fuzzed once any of them is.
            fuzzedReaders.insert(builtInReaders[size_t(known - std::begin(typeNames))]);
        }
        const QString corpus = QStringLiteral(KESTRAVA_FUZZ_DIR "/corpus");
        const QStringList seedFolders = QDir(corpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY2(!seedFolders.isEmpty(), qPrintable(QStringLiteral("no seed folders in %1").arg(corpus)));
        for (const QString &folder : seedFolders) {
            // Folders named after a target of their own hold that target's seeds, not a reader's.
            if (listed.names.contains(folder))
                continue;
            const int row = firstRowReadBy(folder.toStdString());
            // Only folders with neither a target nor a matching reader name fail here.
            QVERIFY2(row < fileTypeCount, qPrintable(QStringLiteral("the seed folder %1/%2 names no reader (%2add) "
                                                                    "and no target of its own")
                                                         .arg(corpus, folder)));
            fuzzedReaders.insert(builtInReaders[size_t(row)]);
        }
        // The MKV and FLAC rows stand for the MediaInfoLib readers, which are exempt from fuzzing.
        const std::set<FileInfoReader> onDiskOnly{builtInReaders[size_t(FileTypeId::Mkv)],
                                              builtInReaders[size_t(FileTypeId::Flac)]};
        QStringList unfuzzed;
        for (int row = 0; row < fileTypeCount; ++row) {
            const FileInfoReader reader = builtInReaders[size_t(row)];
            // Every row must have a reader, whether or not it is fuzzed.
            QVERIFY2(reader, rowName(row) + " has no reader");
            if (fuzzedReaders.count(reader) || onDiskOnly.count(reader))
                continue;
            const QString function = QString::fromLatin1(readerFunctionNames[row].data(),
                                                          int(readerFunctionNames[row].size()));
            // The message gives the reader's function name and the corpus folder its seeds belong
            // in, which is that name with its last three characters chopped off.
            unfuzzed << QStringLiteral("%1 (%2: seeds in %3/%4/)")
                            .arg(QLatin1String(rowName(row)), function, corpus, function.chopped(3));
        }
        QVERIFY2(unfuzzed.isEmpty(), qPrintable(QStringLiteral("no fuzz target runs the reader of ")
                                                 + unfuzzed.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(FileFormatsTest)
#include "tst_fileFormats.moc"
