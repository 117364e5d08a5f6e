/*
 * Builds the table of known file types that fileTypeTable starts from. Each row gives a display
 * label, a case-insensitive extension pattern, an optional translated description, a type id, two
 * option values and a category. fileTypeCategoryGroup() turns a category index into its group
 * name.
 */
#include "catalog/fileTypeTable.h"

#include "catalog/coreText.h"

namespace {

// Labels and patterns are read as Latin-1. A null description gives an empty QString and is never
// passed to coreText().
FileTypeEntry row(const char *label, const char *pattern, const char *description, FileTypeId typeId, int options,
                  int supported, FileTypeCategory category)
{
    // Because of the case-insensitive option, "^ZIP$" also matches "zip" and "Zip".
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
    // Rows are grouped by category. Some patterns cover several extensions: "^ARJ$|^A\\d\\d$"
    // matches ARJ and A01, and "^JPE?G$" matches JPG and JPEG. The four self-extracting rows share
    // "^EXE$" and differ only in label, type id and supported value, so the extension alone cannot
    // tell them apart. Listing more rows than fileTypeCount does not compile.
    return {{
        row("7-zip", "^7z$", nullptr, FileTypeId::SevenZip, 1, 1, ArchiveCategory),
        row("ARC", "^ARC$", "ARC does not support comments, but PKArc and PAK extended the format", FileTypeId::Arc,
            3, 3, ArchiveCategory),
        row("ARJ", "^ARJ$|^A\\d\\d$", nullptr, FileTypeId::Arj, 3, 3, ArchiveCategory),
        row("ARK", "^ARK$", "ARC format written by PKARC", FileTypeId::Ark, 3, 3, ArchiveCategory),
        row("CAB", "^CAB$", nullptr, FileTypeId::Cab, 1, 1, ArchiveCategory),
        row("HAP", "^HAP$", nullptr, FileTypeId::Hap, 1, 1, ArchiveCategory),
        row("HYP", "^HYP$", nullptr, FileTypeId::Hyp, 1, 1, ArchiveCategory),
        row("LBR", "^LBR$", nullptr, FileTypeId::Lbr, 1, 1, ArchiveCategory),
        row("LHA, LZH", "^LHA$|^LZH$", nullptr, FileTypeId::Lha, 1, 1, ArchiveCategory),
        row("LZS", "^LZS$", nullptr, FileTypeId::Lzs, 1, 1, ArchiveCategory),
        row("PAK", "^PAK$", "ARC file variant written by PAK", FileTypeId::Pak, 3, 3, ArchiveCategory),
        row("PKA", "^PKA$", "ARC file variant written by PKArc", FileTypeId::Pka, 3, 3, ArchiveCategory),
        row("RAR", "^RAR$|^R\\d\\d$", nullptr, FileTypeId::Rar, 3, 3, ArchiveCategory),
        row("SDN", "^SDN$", "An old ARC variant from Fidonet Software Distribution Network", FileTypeId::Sdn, 3, 3,
            ArchiveCategory),
        row("ZIP", "^ZIP$", nullptr, FileTypeId::Zip, 7, 7, ArchiveCategory),
        row("ZOO", "^ZOO$", nullptr, FileTypeId::Zoo, 7, 7, ArchiveCategory),
        row("GSF", "^GSF$", "Ghostscript font", FileTypeId::Gsf, 7, 7, FontCategory),
        row("PFA", "^PFA$", "Type A postscript font", FileTypeId::Pfa, 7, 7, FontCategory),
        row("PFB", "^PFB$", "Type B postscript font", FileTypeId::Pfb, 7, 7, FontCategory),
        row("TTF", "^TTF$", "Windows True Type font", FileTypeId::Ttf, 7, 7, FontCategory),
        row("BMP", "^BMP$", nullptr, FileTypeId::Bmp, 7, 7, GraphicsCategory),
        row("GIF", "^GIF$", nullptr, FileTypeId::Gif, 7, 7, GraphicsCategory),
        row("JPG, JPEG", "^JPE?G$", nullptr, FileTypeId::Jpg, 7, 7, GraphicsCategory),
        row("PCX", "^PCX$", nullptr, FileTypeId::Pcx, 7, 7, GraphicsCategory),
        row("PNG", "^PNG$", nullptr, FileTypeId::Png, 7, 7, GraphicsCategory),
        row("TGA", "^TGA$", nullptr, FileTypeId::Tga, 7, 7, GraphicsCategory),
        row("TIF, TIFF", "^TIFF?$", nullptr, FileTypeId::Tif, 7, 7, GraphicsCategory),
        row("AVI", "^AVI$", nullptr, FileTypeId::Avi, 7, 7, VideoCategory),
        row("FLC", "^FLC$", nullptr, FileTypeId::Flc, 7, 7, VideoCategory),
        row("FLI", "^FLI$", nullptr, FileTypeId::Fli, 7, 7, VideoCategory),
        row("FLV", "^FLV$", nullptr, FileTypeId::Flv, 7, 7, VideoCategory),
        row("MPG, MPEG", "^MPE?G$", nullptr, FileTypeId::Mpg, 7, 7, VideoCategory),
        row("MKV", "^MKV$", "Matroska", FileTypeId::Mkv, 7, 7, VideoCategory),
        row("MP4", "^MP4$", "MPEG-4", FileTypeId::Mp4, 7, 7, VideoCategory),
        row("MOV", "^MOV$", "Quicktime", FileTypeId::Mov, 7, 7, VideoCategory),
        row("OGM", "^OGM$", "Ogg video", FileTypeId::Ogm, 7, 7, VideoCategory),
        row("SWF", "^SWF$", "Shockwave Flash", FileTypeId::Swf, 7, 7, VideoCategory),
        row("WMV", "^WMV$", "Windows Media", FileTypeId::Wmv, 7, 7, VideoCategory),
        row("AU", "^AU$", nullptr, FileTypeId::Au, 7, 7, SoundCategory),
        row("FLAC", "^FLAC$", "Lossless audio", FileTypeId::Flac, 7, 7, SoundCategory),
        row("M4A", "^M4A$", "iTunes", FileTypeId::M4a, 7, 7, SoundCategory),
        row("MOD", "^MOD$", nullptr, FileTypeId::Mod, 7, 7, SoundCategory),
        row("MP3", "^MP3$", nullptr, FileTypeId::Mp3, 7, 7, SoundCategory),
        row("VOC", "^VOC$", nullptr, FileTypeId::Voc, 7, 7, SoundCategory),
        row("WAV", "^WAV$", nullptr, FileTypeId::Wav, 7, 7, SoundCategory),
        row("ARC", "^EXE$", nullptr, FileTypeId::ArcProgram, 0, 3, SelfExtractingCategory),
        row("ARJ", "^EXE$", nullptr, FileTypeId::ArjProgram, 0, 3, SelfExtractingCategory),
        row("LHA", "^EXE$", nullptr, FileTypeId::LhaProgram, 0, 1, SelfExtractingCategory),
        row("ZIP", "^EXE$", nullptr, FileTypeId::ZipProgram, 0, 7, SelfExtractingCategory),
    }};
}

} // namespace

// Filled once during static initialisation. It is not const, so later code can change its rows.
std::array<FileTypeEntry, fileTypeCount> fileTypeTable = defaultTable();

QString fileTypeCategoryGroup(int category)
{
    // The names are listed in category-index order, so entry n is the group of category n.
    static const char *const groups[FileTypeCategoryCount] = {"Archives", "Graphics", "Selfextracting",
                                                              "Fonts",    "Sounds",   "Videos"};
    // Any index outside the range, negative ones included, gives an empty QString.
    return category >= 0 && category < FileTypeCategoryCount ? QLatin1String(groups[category]) : QString();
}
