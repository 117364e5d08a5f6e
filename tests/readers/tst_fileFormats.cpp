// What every row of the file-type table must hold, whatever formats it lists.

#include "catalog/fileTypeTable.h"
#include "readers/readerTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <set>

namespace {

const char *const typeNames[] = {
#define FILE_FORMAT(id, ...) #id,
#include "catalog/fileFormatRows.h"
#undef FILE_FORMAT
};

QByteArray rowName(int row)
{
    return QByteArray("row ") + typeNames[row];
}

// The types named by the reader and family fuzz targets of tests/fuzz/CMakeLists.txt.
QStringList fuzzedTypeNames()
{
    QFile list(QStringLiteral(KESTRAVA_FUZZ_TARGETS));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QRegularExpression target(QStringLiteral("^kestrava_add_(?:reader|family)_fuzzer\\((\\w+)((?: \\w+)+)\\)"),
                                    QRegularExpression::MultilineOption);
    QStringList names;
    auto found = target.globalMatch(QString::fromUtf8(list.readAll()));
    while (found.hasNext())
        names << found.next().captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return names;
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
            if (fileFormats[row].category == SelfExtractingCategory) {
                QVERIFY2(pattern.match(QStringLiteral("EXE")).hasMatch(), rowName(row));
                QVERIFY2(fileFormats[row].defaults == 0, rowName(row));
                continue;
            }
            for (QString word : fileTypeLabel(row).split(QStringLiteral(", "))) {
                word = word.toUpper().remove(QLatin1Char('-'));
                bool taken = false;
                for (int length = 1; length <= word.size() && !taken; ++length)
                    taken = pattern.match(word.left(length)).hasMatch();
                QVERIFY2(taken, rowName(row) + ": " + word.toUtf8());
            }
        }
    }

    // Fuzz targets name their types; each reader in the table is run by one,
    // but MediaInfoLib's movie and sound readers, which read a file on disk,
    // not bytes.
    void everyReaderIsFuzzed()
    {
        const QStringList fuzzed = fuzzedTypeNames();
        QVERIFY(!fuzzed.isEmpty());
        std::set<FileInfoReader> fuzzedReaders;
        for (const QString &name : fuzzed) {
            const auto known = std::find_if(std::begin(typeNames), std::end(typeNames),
                                            [&name](const char *typeName) { return name == QLatin1String(typeName); });
            QVERIFY2(known != std::end(typeNames), qPrintable(name));
            fuzzedReaders.insert(builtInReaders[size_t(known - std::begin(typeNames))]);
        }
        const std::set<FileInfoReader> onDiskOnly{builtInReaders[size_t(FileTypeId::Mkv)],
                                              builtInReaders[size_t(FileTypeId::Flac)]};
        for (int row = 0; row < fileTypeCount; ++row) {
            const FileInfoReader reader = builtInReaders[size_t(row)];
            QVERIFY2(reader, rowName(row));
            QVERIFY2(fuzzedReaders.count(reader) || onDiskOnly.count(reader), rowName(row));
        }
    }
};

QTEST_GUILESS_MAIN(FileFormatsTest)
#include "tst_fileFormats.moc"
