// Writes a small, realistic catalogue for looking at the program:
//
//   demo_catalogue <file.dir>

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/store/programCatalogue.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

// The appender and currentSubdir are shared by the helpers below; currentSubdir holds the
// directory number that addFile stamps into each record, so addDirectory must be called before the
// files it should hold.
CatalogueAppender appender(catalogue, nullptr);
quint32 currentSubdir = 0;

// The catalogue is small: failing to append it is not worth going on.
void require(bool appended)
{
    // Exiting with 1 matches the code main returns when writing the catalogue fails.
    if (!appended)
        std::exit(1);
}

void addFile(const QString &name, quint64 size, const QDateTime &stamp, const QString &comment = QString(),
             const QString &extra = QString(), quint32 archive = 0)
{
    FileRecord record;
    record.size = size;
    record.date = stamp.date();
    // The time is stored as milliseconds since midnight, so 18:42:07 becomes 67,327,000.
    record.time = stamp.time().msecsSinceStartOfDay();
    record.subdir = currentSubdir;
    record.flags = FileRecord::longName;
    // Text is stored and its flag set only for non-empty strings, so the empty defaults add
    // nothing to the record.
    if (!comment.isEmpty()) {
        catalogue.texts.setText(record, RecordText::comment, comment);
        record.flags |= FileRecord::hasComment;
    }
    if (!extra.isEmpty()) {
        catalogue.texts.setText(record, RecordText::extraInfo, extra);
        record.flags |= FileRecord::hasExtraInfo;
    }
    // A non-zero archive appends the record as a member of that archive and returns early, so
    // members do not raise the open volume's file count, which counts only plain files.
    if (archive) {
        require(appender.appendMember(record, name, archive).has_value());
        return;
    }
    require(appender.appendFile(record, name).has_value());
    appender.openVolume().files += 1;
}

void beginVolume(const QString &name, quint64 size, quint64 free, const QDate &indexed)
{
    require(appender.beginVolume(VolumeRecord{size, free, name, 0, 0, indexed, 0}));
    // Each new volume starts at directory 0 until addDirectory assigns one.
    currentSubdir = 0;
}

void addDirectory(const QString &path)
{
    const std::optional<quint32> number = appender.appendSubdir(path);
    require(number.has_value());
    // Every later addFile lands in this directory until the next addDirectory or beginVolume.
    currentSubdir = *number;
    appender.openVolume().subdirs += 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    setCoreOptionDefaults();
    // The database must be initialised before any volume or record is appended.
    require(initDatabase(catalogue, nullptr, 1000, 100, 10));
    const QDateTime day(QDate(2024, 6, 14), QTime(18, 42, 7));

    beginVolume(QStringLiteral("Holiday 2024"), 64000000000, 12500000000, QDate(2024, 7, 2));
    addDirectory(QStringLiteral("DCIM/100CANON"));
    // Images with i divisible by 4 (4, 8 and 12) are described as 4000 x 6000, the rest as 6000 x
    // 4000; sizes grow by 81,234 bytes, so i = 1 gives 3,481,234, and stamps are 377 seconds
    // apart.
    for (int i = 1; i <= 14; ++i)
        addFile(QStringLiteral("IMG_%1.JPG").arg(4710 + i), 3400000 + quint64(i) * 81234, day.addSecs(i * 377),
                i == 3 ? QStringLiteral("Sunset over the harbour") : QString(),
                QStringLiteral("%1 x %2, 16M colours").arg(i % 4 ? 6000 : 4000).arg(i % 4 ? 4000 : 6000));
    addDirectory(QStringLiteral("Videos"));
    addFile(QStringLiteral("MVI_4722.MP4"), 812345678, day.addDays(1), QString(),
            QStringLiteral("1920 x 1080, 4:12"));
    appender.endVolume();

    beginVolume(QStringLiteral("Music archive"), 500000000000, 31000000000, QDate(2023, 11, 20));
    addDirectory(QStringLiteral("Jazz/Blue Train"));
    const char *tracks[] = {"01 Blue Train.flac", "02 Moment's Notice.flac", "03 Locomotion.flac"};
    for (const char *track : tracks)
        addFile(QString::fromUtf8(track), 61000000, QDateTime(QDate(2021, 3, 9), QTime(9, 15, 2)), QString(),
                QStringLiteral("stereo, 44100 Hz, 16 bit"));
    addDirectory(QStringLiteral("Software"));
    // The record count is read before tools.zip is appended and then passed as the archive for the
    // two members that follow.
    const quint32 archive = catalogue.fileRecordCount;
    addFile(QStringLiteral("tools.zip"), 2483712, QDateTime(QDate(2019, 2, 1), QTime(12, 0)),
            QStringLiteral("Command line tools"));
    addFile(QStringLiteral("README.TXT"), 4120, QDateTime(QDate(2019, 1, 30), QTime(11, 58)), QString(), QString(),
            archive);
    addFile(QStringLiteral("bin/convert"), 812004, QDateTime(QDate(2019, 1, 30), QTime(11, 58)), QString(),
            QString(), archive);
    appender.endVolume();

    catalogue.selectAllRecords();
    Makebak = false;
    QString path = QString::fromLocal8Bit(argv[1]);
    // Returns 0 on success and 1 if writing fails; a missing path argument already returned 2.
    return writeCatalog(catalogue, nullptr, path) ? 0 : 1;
}
