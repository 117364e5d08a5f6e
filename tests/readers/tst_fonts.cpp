// The PostScript and TrueType font readers: full names of fonts assembled
// here and of installed fonts (DejaVu; URW converted by t1utils), checked
// against fc-scan, and damaged or cut copies.

#include "catalog/options/optionValues.h"
#include "describedFile.h"
#include "fileBytes.h"
#include "readerRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// These are shorthands for the big-endian encoders that every TrueType field here uses.
constexpr auto word = &bigEndian<quint16>;
constexpr auto quad = &bigEndian<quint32>;

// The platform and name id of one naming-table record, with the string already encoded for that
// platform.
struct NameRecord
{
    quint16 platform;
    quint16 nameId;
    QByteArray string;
};

// The table has format 0, a count, and a storage offset of 6 (three header words) plus 12 bytes
// per record. Each record gives platform, encoding 0, language 0, name id, length and an offset
// into the storage, so two records put the storage at byte 30.
QByteArray namingTable(const QVector<NameRecord> &records)
{
    QByteArray heads;
    QByteArray strings;
    for (const NameRecord &record : records) {
        heads += word(record.platform) + word(0) + word(0) + word(record.nameId) + word(quint16(record.string.size()))
            + word(quint16(strings.size()));
        strings += record.string;
    }
    // The strings follow the records directly, in record order.
    return word(0) + word(quint16(records.size())) + word(quint16(6 + heads.size())) + heads + strings;
}

// A font of the tables given, in their order, after the offset table and the table records.
QByteArray trueTypeFont(const QVector<QPair<QByteArray, QByteArray>> &tables)
{
    // The offset table is the version, a table count, and six zero bytes where the search fields
    // go.
    QByteArray directory = quad(0x00010000) + word(quint16(tables.size())) + QByteArray(6, '\0');
    // Table data begins after the 12-byte offset table and 16 bytes per table record: two tables
    // start at byte 44.
    quint32 offset = quint32(12 + 16 * tables.size());
    QByteArray data;
    for (const auto &table : tables) {
        // Each record holds a four-byte tag, a zero checksum, the table's offset and its length.
        // Tags must be four bytes long, which is why the padding tag is "pad ".
        directory += table.first + quad(0) + quad(offset + quint32(data.size())) + quad(quint32(table.second.size()));
        data += table.second;
    }
    return directory + data;
}

// The text is written as big-endian UTF-16 code units, as Windows-platform records hold names.
// Characters outside the BMP go as their surrogate pairs.
QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text)
        bytes += word(c.unicode());
    return bytes;
}

QByteArray fontNamed(const QVector<NameRecord> &records)
{
    // A head table of 54 filler bytes is placed before the naming table.
    return trueTypeFont({{"head", QByteArray(54, '\1')}, {"name", namingTable(records)}});
}

// These are the exact lines expected for a damaged f.ttf or f.pfa in /d.
const QString trueTypeCorrupt = QStringLiteral("/d/f.ttf is corrupted or not a TrueType font.");
const QString postScriptCorrupt = QStringLiteral("/d/f.pfa is corrupted or not a postscript font.");

} // namespace

class FontsTest : public QObject
{
    Q_OBJECT

    static QString fcScanName(const QString &path)
    {
        // fc-scan may give several full names separated by commas, and only the first is kept for
        // comparison.
        return QString::fromUtf8(shellOutput(QDir::tempPath(), QStringLiteral("fc-scan --format '%{fullname}' '%1'").arg(path)))
            .section(QLatin1Char(','), 0, 0);
    }

private slots:
    // Each test starts from the default options, so no test's settings carry over to the next.
    void init() { setCoreOptionDefaults(); }

    void trueTypeNames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extraInfo");
        const QByteArray windows = utf16(QString::fromUtf8("Sérif Bold"));
        // The Windows full name is decoded from UTF-16, including the é. The family-name record
        // (id 1) plays no part.
        QTest::newRow("Windows") << fontNamed({{3, 1, utf16(QStringLiteral("Family"))}, {3, 4, windows}})
                                 << QString::fromUtf8("Sérif Bold TrueType font");
        // Macintosh names are plain bytes. Trailing spaces are trimmed, and in the next row the
        // name ends at the NUL.
        QTest::newRow("Macintosh, trailing spaces") << fontNamed({{1, 4, "Serif Bold   "}})
                                                    << QStringLiteral("Serif Bold TrueType font");
        QTest::newRow("Macintosh, NUL inside") << fontNamed({{1, 4, QByteArray("Serif\0junk", 10)}})
                                               << QStringLiteral("Serif TrueType font");
        // The Unicode-platform record is passed over, and of the Windows and Macintosh records the
        // first one found wins. The next row shows the same rule with Macintosh first.
        QTest::newRow("Windows first") << fontNamed({{0, 4, "Unicode"}, {3, 4, utf16(QStringLiteral("Win"))}, {1, 4, "Mac"}})
                                       << QStringLiteral("Win TrueType font");
        QTest::newRow("Macintosh first") << fontNamed({{1, 4, "Mac"}, {3, 4, utf16(QStringLiteral("Win"))}})
                                         << QStringLiteral("Mac TrueType font");
        // Line breaks become spaces, and a trailing one is dropped.
        QTest::newRow("line breaks") << fontNamed({{3, 4, utf16(QStringLiteral("Serif\r\nBold\n"))}})
                                     << QStringLiteral("Serif Bold TrueType font");
        QTest::newRow("Macintosh line break") << fontNamed({{1, 4, "Serif\rBold"}})
                                              << QStringLiteral("Serif Bold TrueType font");
        // The first naming table holds no full name: the scan goes on with the next table record.
        QTest::newRow("second naming table")
            << trueTypeFont({{"name", namingTable({{0, 4, "Unicode"}})}, {"cmap", QByteArray(20, '\0')},
                             {"name", namingTable({{1, 4, "Found"}})}})
            << QStringLiteral("Found TrueType font");
        // A 256-byte name is kept whole, while 257 bytes make the font corrupt.
        QTest::newRow("256 bytes") << fontNamed({{1, 4, QByteArray(256, 'n')}})
                                   << QString(256, QLatin1Char('n')) + QStringLiteral(" TrueType font");
        // Thirty-nine empty padding tables put the naming table in the 40th record, the last one
        // scanned, since a 41st is corrupt.
        QVector<QPair<QByteArray, QByteArray>> forty(39, {"pad ", QByteArray()});
        forty << qMakePair(QByteArray("name"), namingTable({{1, 4, "Fortieth"}}));
        QTest::newRow("40th table record") << trueTypeFont(forty) << QStringLiteral("Fortieth TrueType font");
    }
    void trueTypeNames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extraInfo);
        checkDescribed(FileTypeId::Ttf, bytes, QStringLiteral("f.ttf"), extraInfo);
    }

    void damagedTrueType_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // A font with no tables, or with no full name on the Windows or Macintosh platform, is
        // corrupt, not nameless.
        QTest::newRow("no tables") << trueTypeFont({});
        QTest::newRow("Unicode platform only") << fontNamed({{0, 4, "Unicode"}});
        QTest::newRow("no full name") << fontNamed({{3, 1, utf16(QStringLiteral("Family"))}});
        QTest::newRow("257 bytes") << fontNamed({{1, 4, QByteArray(257, 'n')}});
        QVector<QPair<QByteArray, QByteArray>> fortyOne(40, {"pad ", QByteArray()});
        fortyOne << qMakePair(QByteArray("name"), namingTable({{1, 4, "Late"}}));
        QTest::newRow("41st table record") << trueTypeFont(fortyOne);
        // The string's bytes run past the end of the file.
        const QByteArray whole = fontNamed({{1, 4, "A long enough name"}});
        QTest::newRow("string past the end") << whole.left(whole.size() - 3);
        // The single record points its naming table far past the end of the file.
        QTest::newRow("naming table past the end")
            << QByteArray(quad(0x00010000) + word(1) + QByteArray(6, '\0') + "name" + quad(0) + quad(0x7FFFFFF0) + quad(6));
        // The header claims 1025 records, each 12 zero bytes, and the reader refuses that many.
        QByteArray many = word(0) + word(1025) + word(6) + QByteArray(1025 * 12, '\0');
        QTest::newRow("1025 name records") << trueTypeFont({{"name", many}});
        // Only cuts at least three bytes short are checked, down to the empty file, and each of
        // them must be corrupt.
        for (int length : cutLengths(whole, 1))
            if (length < whole.size() - 2)
                QTest::addRow("cut at %d", length) << whole.left(length);
    }
    void damagedTrueType()
    {
        QFETCH(QByteArray, bytes);
        checkCorrupt(FileTypeId::Ttf, bytes, QStringLiteral("f.ttf"), trueTypeCorrupt);
    }

    void postScriptNames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extraInfo");
        // This is a PFA header that comes before the FontInfo entries.
        const QByteArray start = "%!PS-AdobeFont-1.0: Serif-Bold 1.0\n11 dict begin\n/FontInfo 9 dict dup begin\n";
        // The spaces inside the parentheses are trimmed.
        QTest::newRow("spaces around the name") << start + "/FullName (  Serif Bold  ) readonly def\nend\n"
                                                << QStringLiteral("Serif Bold postscript font");
        // The six-byte PFB segment head before the text is skipped, and the CR LF line end is
        // accepted.
        QTest::newRow("PFB segment head") << QByteArray("\x80\x01\x10\x00\x00\x00", 6) + start
                + "/FullName (Nimbus Sans) readonly def\r\n"
                                          << QStringLiteral("Nimbus Sans postscript font");
        QTest::newRow("CR line ends") << QByteArray(start).replace('\n', '\r') + "/FullName (Old Mac) def\r"
                                      << QStringLiteral("Old Mac postscript font");
        QTest::newRow("line 100") << QByteArray(99 * 2, '\n').replace("\n\n", "%\n") + "/FullName (Hundred) def\n"
                                  << QStringLiteral("Hundred postscript font");
        // No header is needed, and the bytes inside the parentheses are read as UTF-8.
        QTest::newRow("UTF-8 name") << QByteArray("/FullName (Sérif) def\n") << QString::fromUtf8("Sérif postscript font");
    }
    void postScriptNames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extraInfo);
        checkDescribed(FileTypeId::Pfa, bytes, QStringLiteral("f.pfa"), extraInfo);
    }

    void damagedPostScript_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no full name") << QByteArray("%!PS-AdobeFont-1.0\n/FamilyName (Serif) def\n");
        // The name must open on the /FullName line and close before that line ends.
        QTest::newRow("name on the next line") << QByteArray("/FullName\n(Serif Bold) def\n");
        QTest::newRow("name continued") << QByteArray("/FullName (Serif\nBold) def\n");
        // An empty line after a line end belongs to that line end: every line holds a mark.
        QTest::newRow("line 101") << QByteArray(200, '\n').replace("\n\n", "%\n") + "/FullName (Late) def\n";
        const QByteArray whole = "%!PS\n/FullName (Serif) def\n";
        // Every cut made before the closing parenthesis leaves no complete name.
        for (int length = 0; length < whole.indexOf(')'); ++length)
            QTest::addRow("cut at %d", length) << whole.left(length);
    }
    void damagedPostScript()
    {
        QFETCH(QByteArray, bytes);
        checkCorrupt(FileTypeId::Pfa, bytes, QStringLiteral("f.pfa"), postScriptCorrupt);
    }

    // DejaVu fonts as fc-scan names them; every cut of them ends in the name or the corrupt line.
    void installedTrueType_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSansMono.ttf",
                                 "DejaVuSansCondensed-BoldOblique.ttf"})
            QTest::newRow(name) << QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(name);
    }
    void installedTrueType()
    {
        QFETCH(QString, path);
        const QByteArray bytes = readFileBytes(path);
        // Machines without the DejaVu fonts or fc-scan skip the test instead of failing it.
        if (bytes.isEmpty() || !haveTools({"fc-scan"}))
            QSKIP("fonts-dejavu-core or fontconfig is not installed");
        const Description found = describe(FileTypeId::Ttf, bytes, QStringLiteral("f.ttf"));
        // Reading the whole font must give no lines, only the name.
        QCOMPARE(found.lines, QStringList());
        QCOMPARE(found.extraInfo, fcScanName(path) + QStringLiteral(" TrueType font"));
        // A cut may be corrupt or may still yield the full name, but it must never yield another
        // name or another line.
        for (int length : cutLengths(bytes, 4093)) {
            const Description cut = describe(FileTypeId::Ttf, bytes.left(length), QStringLiteral("f.ttf"));
            if (cut.result == ExtractResult::Corrupt)
                QCOMPARE(cut.lines, QStringList{trueTypeCorrupt});
            else
                QCOMPARE(cut.extraInfo, found.extraInfo);
        }
    }

    // URW fonts in binary form, turned into text by t1ascii and back by t1binary,
    // as fc-scan names them (it names regular faces by family and style, not
    // by their full name: those are left out).
    void installedPostScript_data()
    {
        QTest::addColumn<QString>("font");
        for (const char *name : {"NimbusRoman-Bold", "C059-Italic", "NimbusMonoPS-Bold", "URWBookman-Light"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void installedPostScript()
    {
        QFETCH(QString, font);
        const QString pfb = QStringLiteral("/usr/share/fonts/X11/Type1/%1.pfb").arg(font);
        if (!QFile::exists(pfb) || !haveTools({"fc-scan", "t1ascii", "t1binary"}))
            QSKIP("fonts-urw-base35, t1utils or fontconfig is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // t1ascii writes the text form, which is copied as a GSF, and t1binary turns it back into
        // a PFB, all inside the temporary folder.
        shellOutput(folder.path(), QStringLiteral("t1ascii '%1' f.pfa && cp f.pfa f.gsf && t1binary f.pfa f.pfb").arg(pfb));
        const QString expected = fcScanName(pfb) + QStringLiteral(" postscript font");
        // All three forms must read the name fc-scan gives for the installed PFB, each under its
        // own type id.
        const QList<QPair<QString, FileTypeId>> forms{{QStringLiteral("f.pfa"), FileTypeId::Pfa},
                                                      {QStringLiteral("f.gsf"), FileTypeId::Gsf},
                                                      {QStringLiteral("f.pfb"), FileTypeId::Pfb}};
        for (const auto &form : forms) {
            const Description found = describe(form.second, readFileBytes(folder.filePath(form.first)), form.first);
            QCOMPARE(found.lines, QStringList());
            QCOMPARE(found.extraInfo, expected);
        }
        // The installed binary file is read as well, to check it against the same name.
        const Description original = describe(FileTypeId::Pfb, readFileBytes(pfb), QStringLiteral("f.pfb"));
        QCOMPARE(original.extraInfo, expected);
    }
};

QTEST_GUILESS_MAIN(FontsTest)
#include "tst_fonts.moc"
