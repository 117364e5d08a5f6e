#include "catalog/fileTypeTable.h"

#include "catalog/coreText.h"

namespace {

FileTypeEntry row(const char *label, const char *pattern, const char *description, int typeId, int options,
                  int supported, FileTypeCategory category)
{
    return FileTypeEntry{QString::fromLatin1(label),
                         QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption),
                         description ? coreText(description) : QString(),
                         typeId,
                         options,
                         supported,
                         category};
}

std::array<FileTypeEntry, fileTypeCount> defaultTable()
{
    return {{
        row("7-zip", "^7z$", nullptr, 0, 1, 1, ArchiveCategory),
        row("ARC", "^ARC$", "ARC does not support comments, but PKArc and PAK extended the format", 1, 3, 3,
            ArchiveCategory),
        row("ARJ", "^ARJ$|^A\\d\\d$", nullptr, 2, 3, 3, ArchiveCategory),
        row("ARK", "^ARK$", "ARC format written by PKARC", 3, 3, 3, ArchiveCategory),
        row("CAB", "^CAB$", nullptr, 4, 1, 1, ArchiveCategory),
        row("HAP", "^HAP$", nullptr, 5, 1, 1, ArchiveCategory),
        row("HYP", "^HYP$", nullptr, 6, 1, 1, ArchiveCategory),
        row("LBR", "^LBR$", nullptr, 7, 1, 1, ArchiveCategory),
        row("LHA, LZH", "^LHA$|^LZH$", nullptr, 8, 1, 1, ArchiveCategory),
        row("LZS", "^LZS$", nullptr, 9, 1, 1, ArchiveCategory),
        row("PAK", "^PAK$", "ARC file variant written by PAK", 10, 3, 3, ArchiveCategory),
        row("PKA", "^PKA$", "ARC file variant written by PKArc", 11, 3, 3, ArchiveCategory),
        row("RAR", "^RAR$|^R\\d\\d$", nullptr, 12, 3, 3, ArchiveCategory),
        row("SDN", "^SDN$", "An old ARC variant from Fidonet Software Distribution Network", 13, 3, 3,
            ArchiveCategory),
        row("ZIP", "^ZIP$", nullptr, 14, 7, 7, ArchiveCategory),
        row("ZOO", "^ZOO$", nullptr, 15, 7, 7, ArchiveCategory),
        row("GSF", "^GSF$", "Ghostscript font", 16, 7, 7, FontCategory),
        row("PFA", "^PFA$", "Type A postscript font", 17, 7, 7, FontCategory),
        row("PFB", "^PFB$", "Type B postscript font", 18, 7, 7, FontCategory),
        row("TTF", "^TTF$", "Windows True Type font", 19, 7, 7, FontCategory),
        row("BMP", "^BMP$", nullptr, 20, 7, 7, GraphicsCategory),
        row("GIF", "^GIF$", nullptr, 21, 7, 7, GraphicsCategory),
        row("JPG, JPEG", "^JPE?G$", nullptr, 22, 7, 7, GraphicsCategory),
        row("PCX", "^PCX$", nullptr, 23, 7, 7, GraphicsCategory),
        row("PNG", "^PNG$", nullptr, 24, 7, 7, GraphicsCategory),
        row("TGA", "^TGA$", nullptr, 25, 7, 7, GraphicsCategory),
        row("TIF, TIFF", "^TIFF?$", nullptr, 26, 7, 7, GraphicsCategory),
        row("AVI", "^AVI$", nullptr, 27, 7, 7, VideoCategory),
        row("FLC", "^FLC$", nullptr, 28, 7, 7, VideoCategory),
        row("FLI", "^FLI$", nullptr, 29, 7, 7, VideoCategory),
        row("FLV", "^FLV$", nullptr, 30, 7, 7, VideoCategory),
        row("MPG, MPEG", "^MPE?G$", nullptr, 31, 7, 7, VideoCategory),
        row("MKV", "^MKV$", "Matroska", 32, 7, 7, VideoCategory),
        row("MP4", "^MP4$", "MPEG-4", 33, 7, 7, VideoCategory),
        row("MOV", "^MOV$", "Quicktime", 35, 7, 7, VideoCategory),
        row("OGM", "^OGM$", "Ogg video", 34, 7, 7, VideoCategory),
        row("SWF", "^SWF$", "Shockwave Flash", 36, 7, 7, VideoCategory),
        row("WMV", "^WMV$", "Windows Media", 37, 7, 7, VideoCategory),
        row("AU", "^AU$", nullptr, 38, 7, 7, SoundCategory),
        row("FLAC", "^FLAC$", "Lossless audio", 39, 7, 7, SoundCategory),
        row("M4A", "^M4A$", "iTunes", 40, 7, 7, SoundCategory),
        row("MOD", "^MOD$", nullptr, 41, 7, 7, SoundCategory),
        row("MP3", "^MP3$", nullptr, 42, 7, 7, SoundCategory),
        row("VOC", "^VOC$", nullptr, 43, 7, 7, SoundCategory),
        row("WAV", "^WAV$", nullptr, 44, 7, 7, SoundCategory),
        row("ARC", "^EXE$", nullptr, 45, 0, 3, SelfExtractingCategory),
        row("ARJ", "^EXE$", nullptr, 46, 0, 3, SelfExtractingCategory),
        row("LHA", "^EXE$", nullptr, 47, 0, 1, SelfExtractingCategory),
        row("ZIP", "^EXE$", nullptr, 48, 0, 7, SelfExtractingCategory),
    }};
}

} // namespace

std::array<FileTypeEntry, fileTypeCount> fileTypeTable = defaultTable();

QString fileTypeCategoryGroup(int category)
{
    static const char *const groups[FileTypeCategoryCount] = {"Archives", "Graphics", "Selfextracting",
                                                              "Fonts",    "Sounds",   "Videos"};
    return category >= 0 && category < FileTypeCategoryCount ? QLatin1String(groups[category]) : QString();
}
