// One row per file format the indexer describes, in the order a file is
// offered to them; a format has its id, everything the catalogue knows of it
// and the reader that lists it in this one row:
//
// FILE_FORMAT(id, label, extension pattern, description,
//             flags offered, flags on by default, category, reader)
//
// The pattern is matched against the upper-cased extension, case-insensitively.
// The catalogue ignores the last column; src/readers/readerTable.cpp makes
// the reader table of it. Self-extracting programs come last, offered to
// their probes in turn. Included by whoever defines FILE_FORMAT.

FILE_FORMAT(SevenZip, "7-zip", "^7z$", nullptr, 1, 1, ArchiveCategory, sevenzipadd)
FILE_FORMAT(Arc, "ARC", "^ARC$", "ARC does not support comments, but PKArc and PAK extended the format", 3, 3,
            ArchiveCategory, arcadd)
FILE_FORMAT(Arj, "ARJ", "^ARJ$|^A\\d\\d$", nullptr, 3, 3, ArchiveCategory, arjadd)
FILE_FORMAT(Ark, "ARK", "^ARK$", "ARC format written by PKARC", 3, 3, ArchiveCategory, arcadd)
FILE_FORMAT(Cab, "CAB", "^CAB$", nullptr, 1, 1, ArchiveCategory, cabadd)
FILE_FORMAT(Hap, "HAP", "^HAP$", nullptr, 1, 1, ArchiveCategory, hapadd)
FILE_FORMAT(Hyp, "HYP", "^HYP$", nullptr, 1, 1, ArchiveCategory, hyperadd)
FILE_FORMAT(Lbr, "LBR", "^LBR$", nullptr, 1, 1, ArchiveCategory, lbradd)
FILE_FORMAT(Lha, "LHA, LZH", "^LHA$|^LZH$", nullptr, 1, 1, ArchiveCategory, lhaadd)
FILE_FORMAT(Lzs, "LZS", "^LZS$", nullptr, 1, 1, ArchiveCategory, lhaadd)
FILE_FORMAT(Pak, "PAK", "^PAK$", "ARC file variant written by PAK", 3, 3, ArchiveCategory, arcadd)
FILE_FORMAT(Pka, "PKA", "^PKA$", "ARC file variant written by PKArc", 3, 3, ArchiveCategory, arcadd)
FILE_FORMAT(Rar, "RAR", "^RAR$|^R\\d\\d$", nullptr, 3, 3, ArchiveCategory, raradd)
FILE_FORMAT(Sdn, "SDN", "^SDN$", "An old ARC variant from Fidonet Software Distribution Network", 3, 3,
            ArchiveCategory, arcadd)
FILE_FORMAT(Zip, "ZIP", "^ZIP$", nullptr, 7, 7, ArchiveCategory, zipadd)
FILE_FORMAT(Zoo, "ZOO", "^ZOO$", nullptr, 7, 7, ArchiveCategory, zooadd)
FILE_FORMAT(Gsf, "GSF", "^GSF$", "Ghostscript font", 7, 7, FontCategory, psfontadd)
FILE_FORMAT(Pfa, "PFA", "^PFA$", "Type A postscript font", 7, 7, FontCategory, psfontadd)
FILE_FORMAT(Pfb, "PFB", "^PFB$", "Type B postscript font", 7, 7, FontCategory, psfontadd)
FILE_FORMAT(Ttf, "TTF", "^TTF$", "Windows True Type font", 7, 7, FontCategory, ttfadd)
FILE_FORMAT(Bmp, "BMP", "^BMP$", nullptr, 7, 7, GraphicsCategory, bmpadd)
FILE_FORMAT(Gif, "GIF", "^GIF$", nullptr, 7, 7, GraphicsCategory, gifadd)
FILE_FORMAT(Jpg, "JPG, JPEG", "^JPE?G$", nullptr, 7, 7, GraphicsCategory, jpgadd)
FILE_FORMAT(Pcx, "PCX", "^PCX$", nullptr, 7, 7, GraphicsCategory, pcxadd)
FILE_FORMAT(Png, "PNG", "^PNG$", nullptr, 7, 7, GraphicsCategory, pngadd)
FILE_FORMAT(Tga, "TGA", "^TGA$", nullptr, 7, 7, GraphicsCategory, tgaadd)
FILE_FORMAT(Tif, "TIF, TIFF", "^TIFF?$", nullptr, 7, 7, GraphicsCategory, tifadd)
FILE_FORMAT(Avi, "AVI", "^AVI$", nullptr, 7, 7, VideoCategory, aviadd)
FILE_FORMAT(Flc, "FLC", "^FLC$", nullptr, 7, 7, VideoCategory, fliadd)
FILE_FORMAT(Fli, "FLI", "^FLI$", nullptr, 7, 7, VideoCategory, fliadd)
FILE_FORMAT(Flv, "FLV", "^FLV$", nullptr, 7, 7, VideoCategory, mediaInfoVideoAdd)
FILE_FORMAT(Mpg, "MPG, MPEG", "^MPE?G$", nullptr, 7, 7, VideoCategory, mediaInfoVideoAdd)
FILE_FORMAT(Mkv, "MKV", "^MKV$", "Matroska", 7, 7, VideoCategory, mediaInfoVideoAdd)
FILE_FORMAT(Mp4, "MP4", "^MP4$", "MPEG-4", 7, 7, VideoCategory, mediaInfoVideoAdd)
FILE_FORMAT(Mov, "MOV", "^MOV$", "Quicktime", 7, 7, VideoCategory, mediaInfoVideoAdd)
FILE_FORMAT(Ogm, "OGM", "^OGM$", "Ogg video", 7, 7, VideoCategory, mediaInfoVideoAdd)
FILE_FORMAT(Swf, "SWF", "^SWF$", "Shockwave Flash", 7, 7, VideoCategory, mediaInfoVideoAdd)
FILE_FORMAT(Wmv, "WMV", "^WMV$", "Windows Media", 7, 7, VideoCategory, mediaInfoVideoAdd)
FILE_FORMAT(Au, "AU", "^AU$", nullptr, 7, 7, SoundCategory, auadd)
FILE_FORMAT(Flac, "FLAC", "^FLAC$", "Lossless audio", 7, 7, SoundCategory, mediaInfoSoundAdd)
FILE_FORMAT(M4a, "M4A", "^M4A$", "iTunes", 7, 7, SoundCategory, mediaInfoSoundAdd)
FILE_FORMAT(Mod, "MOD", "^MOD$", nullptr, 7, 7, SoundCategory, modadd)
FILE_FORMAT(Mp3, "MP3", "^MP3$", nullptr, 7, 7, SoundCategory, mp3add)
FILE_FORMAT(Voc, "VOC", "^VOC$", nullptr, 7, 7, SoundCategory, vocadd)
FILE_FORMAT(Wav, "WAV", "^WAV$", nullptr, 7, 7, SoundCategory, wavadd)
FILE_FORMAT(ArcProgram, "ARC", "^EXE$", nullptr, 3, 0, SelfExtractingCategory, arcadd)
FILE_FORMAT(ArjProgram, "ARJ", "^EXE$", nullptr, 3, 0, SelfExtractingCategory, arjadd)
FILE_FORMAT(LhaProgram, "LHA", "^EXE$", nullptr, 1, 0, SelfExtractingCategory, lhaadd)
FILE_FORMAT(ZipProgram, "ZIP", "^EXE$", nullptr, 7, 0, SelfExtractingCategory, zipadd)
