/*
 * Fills the program's catalogue through catalogBuilder with volumes, directories, files and
 * archive members whose names, sizes, dates and texts are drawn from small pools, so equal values
 * recur often. Generator wraps a Mersenne Twister seeded once, and every choice is a draw from it,
 * so one seed replays one sequence of draws. Texts are set together with their flags: a non-empty
 * text sets its flag and an empty one clears it, so flags and stored texts agree.
 */
#include "generatedCatalogue.h"

#include "catalog/store/programCatalogue.h"
#include "catalogBuilder.h"

#include <random>

namespace {

class Generator
{
public:
    explicit Generator(quint32 seed)
        : random(seed)
    {
    }

    // The remainder of one draw; count must be positive, and pick on an empty pool would divide by
    // zero.
    int below(int count) { return int(random() % quint32(count)); }

    QString pick(const QStringList &pool) { return pool[below(pool.size())]; }

    void describe(quint32 index)
    {
        FileRecord &record = catalogue.fileRecords[index];
        // Repeated empty strings weight the pools: a comment stays empty 3 times in 7, a category
        // 2 in 5 and extra information 3 in 5.
        setText(record, RecordText::comment, FileRecord::hasComment,
                pick({QString(), QString(), QString(), QStringLiteral("CV"), utf8("première"),
                      QStringLiteral("zip comment"), QStringLiteral("Tax")}));
        setText(record, RecordText::category, FileRecord::hasCategory,
                pick({QString(), QString(), QStringLiteral("tax"), utf8("Études"), QStringLiteral("beta")}));
        setText(record, RecordText::extraInfo, FileRecord::hasExtraInfo,
                pick({QString(), QString(), QString(), QStringLiteral("Canon 350D"), utf8("Crème brûlée")}));
    }

    void stamp(quint32 index)
    {
        FileRecord &record = catalogue.fileRecords[index];
        // Dates fall on the ten days from 2019-01-01, so many are equal.
        record.date = QDate(2019, 1, 1).addDays(below(10));
        // One time in four is -1 (no time); otherwise 0, 1000 or 2000 ms. The second draw is taken
        // only when the first is not 0.
        record.time = below(4) == 0 ? -1 : below(3) * 1000;
        // One size in twenty is 2^40; the rest are 0 to 500 in steps of 100.
        record.size = below(20) == 0 ? (quint64(1) << 40) : quint64(below(6)) * 100;
    }

    QString fileName()
    {
        QString name = pick({QStringLiteral("report"), utf8("Résumé"), QStringLiteral("photo"), QStringLiteral("Disk9"),
                             QStringLiteral("Disk10"), utf8("\xef\xac\x81le"), utf8("Straße"), QStringLiteral("data"),
                             QStringLiteral("a"), QStringLiteral("ABC"), QStringLiteral("abc"), QStringLiteral("setup")});
        // One name in three gets a number from 0 to 49.
        if (below(3) == 0)
            name += QString::number(below(50));
        return name + pick({QStringLiteral(".txt"), QStringLiteral(".TXT"), QStringLiteral(".jpg"),
                            QStringLiteral(".JPEG"), QStringLiteral(".zip"), QStringLiteral(".A01"),
                            QStringLiteral(".r17"), QStringLiteral(".exe"), QStringLiteral(".mp3"), QString(),
                            QStringLiteral(".tiff"), QStringLiteral(".ttf"), QStringLiteral(".mkv"),
                            QStringLiteral(".")});
    }

private:
    static void setText(FileRecord &record, RecordText field, FileRecord::Flag flag, const QString &text)
    {
        // setText is static, so it writes into the global catalogue's text store.
        catalogue.texts.setText(record, field, text);
        if (text.isEmpty())
            record.flags &= quint16(~flag);
        else
            record.flags |= flag;
    }

    std::mt19937 random;
};

} // namespace

void buildGeneratedCatalogue(quint32 records, quint32 seed)
{
    using namespace catalogBuilder;
    Generator generate(seed);
    const QStringList volumeNames = {QStringLiteral("Disk 1"), QStringLiteral("Disk 12a"), QStringLiteral("Backup"),
                                     utf8("Ärchiv 3"), QStringLiteral("disk 2"), QStringLiteral("Disk9"),
                                     QStringLiteral("Disk10"), QStringLiteral("X12345678901")};
    const QStringList directoryNames = {QStringLiteral("docs"), utf8("Café"), QStringLiteral("music/old"),
                                        QStringLiteral("a/b/c"), QStringLiteral("Docs"), utf8("Straße")};
    // Capacities grow with the record count; for 1000 records they are 1200 files, 150 directories
    // and 30 volumes.
    start(records + 200, records / 10 + 50, records / 100 + 20);
    while (catalogue.fileRecordCount < records) {
        // The indexed dates span five days, and the pool holds only eight names, so the same
        // volume name recurs.
        const quint32 volume = beginVolume(volumeNames[generate.below(volumeNames.size())],
                                           QDate(2020, 1, 1).addDays(generate.below(5)));
        // The volume's own record gets texts too.
        generate.describe(catalogue.volumeRecords[volume].firstFile);
        // 1 to 20 directories, each a pool name with a digit from 0 to 4 appended, so paths
        // repeat.
        const int directories = 1 + generate.below(20);
        // Every loop checks the record count before it adds anything, so building stops once the
        // count reaches records.
        for (int d = 0; d < directories && catalogue.fileRecordCount < records; ++d) {
            const quint32 subdir = addDirectory(directoryNames[generate.below(directoryNames.size())]
                                                + QString::number(generate.below(5)));
            const int files = generate.below(60);
            for (int f = 0; f < files && catalogue.fileRecordCount < records; ++f) {
                // One file in four goes to the root, subdirectory 0.
                const quint32 file = addFile(generate.fileName(), generate.below(4) == 0 ? 0 : subdir);
                generate.stamp(file);
                generate.describe(file);
                const QString name = catalogue.texts.name(catalogue.fileRecords[file]);
                // Only the lower-case .zip and .exe endings, which are the only ones the pool has,
                // get members: 0 to 3 each, half of them under "inner/".
                if (name.endsWith(QStringLiteral(".zip")) || name.endsWith(QStringLiteral(".exe"))) {
                    const int members = generate.below(4);
                    for (int m = 0; m < members && catalogue.fileRecordCount < records; ++m) {
                        const quint32 member = addMember(
                            generate.below(2) ? generate.fileName() : QStringLiteral("inner/") + generate.fileName(),
                            file);
                        generate.stamp(member);
                        generate.describe(member);
                    }
                }
            }
        }
        // The volume is closed before the next one opens or the loop ends.
        endVolume();
    }
}
