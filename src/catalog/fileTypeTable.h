#pragma once

#include <QRegularExpression>
#include <QString>

#include <array>

// Extraction flags of a file type.
enum ExtractionFlag { ExtractMembers = 1, ExtractComment = 2, ExtractMemberComments = 4 };

enum FileTypeCategory { ArchiveCategory, GraphicsCategory, SelfExtractingCategory, FontCategory, SoundCategory,
                        VideoCategory, FileTypeCategoryCount };

// The reader a file type goes to; several rows may share one reader, and the
// MOV row carries Mov although it stands before the OGM row.
enum class FileTypeId {
    SevenZip, Arc, Arj, Ark, Cab, Hap, Hyp, Lbr, Lha, Lzs, Pak, Pka, Rar, Sdn, Zip, Zoo,
    Gsf, Pfa, Pfb, Ttf,
    Bmp, Gif, Jpg, Pcx, Png, Tga, Tif,
    Avi, Flc, Fli, Flv, Mpg, Mkv, Mp4, Ogm, Mov, Swf, Wmv,
    Au, Flac, M4a, Mod, Mp3, Voc, Wav,
    // Self-extracting programs, offered to these probes in turn.
    ArcProgram, ArjProgram, LhaProgram, ZipProgram,
};
constexpr int fileTypeIdCount = int(FileTypeId::ZipProgram) + 1;

// One file type the indexer can describe.
struct FileTypeEntry
{
    QString label;
    QRegularExpression extensionRegExp; // matched against the upper-cased extension
    QString description;
    FileTypeId typeId;
    int options;   // extraction flags currently on
    int supported; // extraction flags the type offers
    int category;
};

constexpr int fileTypeCount = 49;
extern std::array<FileTypeEntry, fileTypeCount> fileTypeTable;

// The settings subgroup of each category under ExtractOpts.
QString fileTypeCategoryGroup(int category);
