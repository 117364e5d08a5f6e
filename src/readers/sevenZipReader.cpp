// 7z archives through libarchive's 7-Zip reader: names, sizes and times come
// from the archive's header; members are never read, so nothing is unpacked
// (libarchive only counts the bytes skipped while no member data is read).

#include "catalog/byteStreams.h"
#include "catalog/coreText.h"
#include "catalog/fileRecord.h"
#include "readers/extractionText.h"
#include "readers/memberRecords.h"
#include "readers/readerContract.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>

namespace {

// The archive's UTF-16 names reach us as UTF-8 only when libarchive sees a
// UTF-8 character type; under the C locale it would make them "?".
class Utf8Names
{
public:
    Utf8Names() : previous(utf8 ? uselocale(utf8) : locale_t(nullptr)) {}
    ~Utf8Names()
    {
        if (previous)
            uselocale(previous);
    }
    Utf8Names(const Utf8Names &) = delete;
    Utf8Names &operator=(const Utf8Names &) = delete;

private:
    static inline const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    locale_t previous;
};

la_ssize_t readCallback(archive *, void *data, const void **block)
{
    InputStream &in = *static_cast<InputStream *>(data);
    const std::string_view bytes = in.buffered();
    in.skip(qint64(bytes.size()));
    *block = bytes.data();
    return la_ssize_t(bytes.size());
}

la_int64_t seekCallback(archive *, void *data, la_int64_t offset, int whence)
{
    InputStream &in = *static_cast<InputStream *>(data);
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target += in.position();
    else if (whence == SEEK_END)
        target += in.size();
    if (target < 0 || target > in.size() || !in.seek(target))
        return ARCHIVE_FATAL;
    return target;
}

struct ArchiveFree
{
    void operator()(archive *reading) const { archive_read_free(reading); }
};

// The member's modification time as its FILETIME gives it; a member without
// one has no date and an unknown time.
void takeTime(FileRecord &record, archive_entry *entry)
{
    if (!archive_entry_mtime_is_set(entry)) {
        record.date = QDate();
        record.time = -1;
        return;
    }
    constexpr qint64 secondsTo1970 = 11644473600LL;
    const quint64 ticks = quint64(archive_entry_mtime(entry) + secondsTo1970) * 10000000u
                          + quint64(archive_entry_mtime_nsec(entry) / 100);
    fileTimeToLocal(record, quint32(ticks), quint32(ticks >> 32));
}

} // namespace

ExtractResult sevenzipadd(ExtractionContext &context, const ReaderFile &file)
{
    const Utf8Names utf8Names;
    const std::unique_ptr<archive, ArchiveFree> reading(archive_read_new());
    if (!reading)
        return ExtractResult::Done;
    archive_read_support_format_7zip(reading.get());
    archive_read_set_callback_data(reading.get(), &file.in);
    archive_read_set_read_callback(reading.get(), readCallback);
    archive_read_set_seek_callback(reading.get(), seekCallback);
    ExtractResult result = ExtractResult::Done;
    int status = archive_read_open1(reading.get());
    archive_entry *entry = nullptr;
    while (status == ARCHIVE_OK && result == ExtractResult::Done) {
        status = archive_read_next_header(reading.get(), &entry);
        if (status == ARCHIVE_WARN)
            status = ARCHIVE_OK;
        if (status != ARCHIVE_OK || archive_entry_filetype(entry) == AE_IFDIR)
            continue;
        const char *name = archive_entry_pathname_utf8(entry);
        if (!name)
            name = archive_entry_pathname(entry);
        FileRecord times;
        takeTime(times, entry);
        const qint64 size = archive_entry_size(entry);
        if (!addMemberRecord(context, file.record, QString::fromUtf8(name ? name : ""),
                             quint64(std::max<qint64>(size, 0)), times.date, times.time))
            result = ExtractResult::OutOfMemory;
    }
    if (result == ExtractResult::Done && status != ARCHIVE_EOF) {
        context.say(dirNameArg(coreText("%1%2 is corrupted or not a 7-zip archive."), file.directory, file.name));
        result = ExtractResult::Corrupt;
    }
    context.letEventsRun();
    return result;
}
