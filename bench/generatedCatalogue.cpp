#include "generatedCatalogue.h"

#include "catalog/catalogStore.h"

void buildCatalogue(quint32 records)
{
    initDatabase(nullptr, records + 1000, records / 1000 + 10, records / 100000 + 10);
    const QDate day(2024, 5, 17);
    for (quint32 i = 0; fileRecordCount < records; ++i) {
        if (i % 100000 == 0) {
            reserveVolume(nullptr);
            volumeRecords[volumeCount] = VolumeRecord{quint64(1) << 40, quint64(1) << 38,
                                                      QStringLiteral("Backup %1").arg(volumeCount), 0, 0, day, 0};
            addPlaceholderRecord(0, PlaceholderKind::Volume);
            addFileRecord(nullptr, true);
            ++volumeCount;
        }
        if (i % 1000 == 0) {
            subdirNames[subdirCount] = QStringLiteral("Photos/2024/Album %1").arg(i / 1000);
            subdirVolumes[subdirCount] = volumeCount - 1;
            addSubdir(nullptr);
        }
        FileRecord &record = fileRecords[fileRecordCount];
        record = FileRecord();
        record.size = 1000 + i;
        record.date = day;
        record.time = qint32(i % 86400000);
        record.volume = volumeCount - 1;
        record.subdir = subdirCount - 1;
        record.name = QStringLiteral("IMG_%1.JPG").arg(i, 6, 10, QLatin1Char('0'));
        record.extensionPos = extensionPosition(record.name);
        record.flags = FileRecord::longName;
        if (i % 10 == 0) {
            record.comment = QStringLiteral("Holiday by the sea");
            record.flags |= FileRecord::hasComment;
        }
        addFileRecord(nullptr, false);
    }
}
