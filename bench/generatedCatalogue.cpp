/*
 * Fills the global store with generated records and can pass them through a catalogue file into a
 * document. The general buildCatalogue sizes the store, then appends through one
 * CatalogueAppender, beginning a volume every volumeRecords files and a directory every 1,000
 * files and at each volume start. The short form uses volumes of 100,000 named "Backup N".
 * openGenerated builds, writes and opens the file, then clears the store.
 */
#include "generatedCatalogue.h"

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/store/programCatalogue.h"
#include "document/catalogueDocument.h"

void buildCatalogue(quint32 records)
{
    buildCatalogue(records, 100000, [](quint32 volume) { return QStringLiteral("Backup %1").arg(volume); });
}

void buildCatalogue(quint32 records, quint32 volumeRecords, QString (*volumeName)(quint32 volume))
{
    // Ten spare volumes above the quotient: 2,000,000 records in volumes of 100,000 give 30, and
    // the directory room adds one per volume for the directories opened at volume starts.
    const quint32 volumes = records / volumeRecords + 10;
    if (!initDatabase(catalogue, nullptr, records + 1000, records / 1000 + volumes, volumes))
        return;
    CatalogueAppender appender(catalogue, nullptr);
    const QDate day(2024, 5, 17);
    quint32 subdir = 0;
    for (quint32 i = 0; catalogue.fileRecordCount < records; ++i) {
        const bool volumeStarts = i % volumeRecords == 0;
        if (volumeStarts) {
            if (i > 0)
                appender.endVolume();
            const VolumeRecord volume{quint64(1) << 40, quint64(1) << 38, volumeName(catalogue.volumeCount), 0, 0, day, 0};
            if (!appender.beginVolume(volume))
                return;
        }
        if (i % 1000 == 0 || volumeStarts) {
            const std::optional<quint32> number =
                appender.appendSubdir(QStringLiteral("Photos/2024/Album %1").arg(i / 1000));
            if (!number)
                return;
            subdir = *number;
        }
        FileRecord record;
        record.size = 1000 + i;
        record.date = day;
        record.time = qint32(i % 86400000);
        record.subdir = subdir;
        record.flags = FileRecord::longName;
        if (i % 10 == 0) {
            catalogue.texts.setText(record, RecordText::comment, QStringLiteral("Holiday by the sea"));
            record.flags |= FileRecord::hasComment;
        }
        // Six zero-padded digits: i = 42 gives IMG_000042.JPG.
        if (!appender.appendFile(record, QStringLiteral("IMG_%1.JPG").arg(i, 6, 10, QLatin1Char('0'))))
            return;
    }
    // With zero records the loop never runs and no volume was begun, so there is none to end.
    if (catalogue.fileRecordCount > 0)
        appender.endVolume();
}

bool openGenerated(CatalogueDocument &document, quint32 records, const QString &folder)
{
    buildCatalogue(records);
    QString path = folder + QStringLiteral("/generated.dir");
    const bool opened = writeCatalog(catalogue, nullptr, path) && document.open(nullptr, path);
    clearDatabase(catalogue);
    return opened;
}
