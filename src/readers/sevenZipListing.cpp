// 7z archives through libarchive's 7-Zip reader: names, sizes and times come
// from the archive's header; members are never read, so nothing is unpacked
// (libarchive only counts the bytes skipped while no member data is read).

#include "readers/sevenZipListing.h"

#include "catalog/catalogFile/byteStreams.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstring>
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

// A start header whose next header does not lie inside the file is corrupt:
// libarchive would first allocate what the header claims.
bool nextHeaderOutsideFile(InputStream &in)
{
    constexpr char signature[] = {'7', 'z', char(0xBC), char(0xAF), 0x27, 0x1C};
    constexpr qint64 startHeaderSize = 32;
    char header[startHeaderSize];
    const bool whole = in.readBytes(header, startHeaderSize);
    // Shorter files, and those libarchive cannot read from the start, are its to judge.
    if (!in.seek(0) || !whole)
        return false;
    if (std::memcmp(header, signature, sizeof signature) != 0)
        return false; // not at the start: libarchive looks for a self-extractor's archive
    const auto field = [&header](int at) {
        quint64 value = 0;
        for (int i = 7; i >= 0; --i)
            value = value << 8 | uchar(header[at + i]);
        return value;
    };
    const quint64 offset = field(12);
    const quint64 size = field(20);
    const quint64 room = quint64(in.size()) - quint64(startHeaderSize);
    return offset > room || size > room - offset;
}

} // namespace

LibraryEnd listSevenZip(InputStream &in, LibraryAnswers &answers)
{
    if (nextHeaderOutsideFile(in))
        return LibraryEnd::corrupt;
    const Utf8Names utf8Names;
    const std::unique_ptr<archive, ArchiveFree> reading(archive_read_new());
    if (!reading)
        return LibraryEnd::done;
    archive_read_support_format_7zip(reading.get());
    archive_read_set_callback_data(reading.get(), &in);
    archive_read_set_read_callback(reading.get(), readCallback);
    archive_read_set_seek_callback(reading.get(), seekCallback);
    int status = archive_read_open1(reading.get());
    archive_entry *entry = nullptr;
    while (status == ARCHIVE_OK) {
        status = archive_read_next_header(reading.get(), &entry);
        if (status == ARCHIVE_WARN)
            status = ARCHIVE_OK;
        if (status != ARCHIVE_OK || archive_entry_filetype(entry) == AE_IFDIR)
            continue;
        const char *name = archive_entry_pathname_utf8(entry);
        if (!name)
            name = archive_entry_pathname(entry);
        LibraryMember member;
        member.name = QString::fromUtf8(name ? name : "");
        member.size = quint64(std::max<la_int64_t>(archive_entry_size(entry), 0));
        // The member's modification time as its FILETIME gives it.
        if (archive_entry_mtime_is_set(entry)) {
            constexpr qint64 secondsTo1970 = 11644473600LL;
            member.fileTime = quint64(archive_entry_mtime(entry) + secondsTo1970) * 10000000u
                              + quint64(archive_entry_mtime_nsec(entry) / 100);
        }
        if (!answers.member(member))
            return LibraryEnd::done;
    }
    return status == ARCHIVE_EOF ? LibraryEnd::done : LibraryEnd::corrupt;
}
