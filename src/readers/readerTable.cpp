#include "readers/readerTable.h"

ExtractResult zipadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult sevenzipadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult cabadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult raradd(ExtractionContext &context, const ReaderFile &file);
ExtractResult arjadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult lhaadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult arcadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult zooadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult hypadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult lbradd(ExtractionContext &context, const ReaderFile &file);
ExtractResult hapadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult bmpadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult gifadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult jpgadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult pcxadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult pngadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult tgaadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult tifadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult aviadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult fliadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult mediaInfoVideoAdd(ExtractionContext &context, const ReaderFile &file);
ExtractResult mediaInfoSoundAdd(ExtractionContext &context, const ReaderFile &file);
ExtractResult auadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult vocadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult wavadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult mp3add(ExtractionContext &context, const ReaderFile &file);
ExtractResult modadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult psfontadd(ExtractionContext &context, const ReaderFile &file);
ExtractResult ttfadd(ExtractionContext &context, const ReaderFile &file);

const FileInfoReaders builtInReaders = readerTable({
    {FileTypeId::Zip, zipadd},
    {FileTypeId::ZipProgram, zipadd},
    {FileTypeId::SevenZip, sevenzipadd},
    {FileTypeId::Cab, cabadd},
    {FileTypeId::Rar, raradd},
    {FileTypeId::Arj, arjadd},
    {FileTypeId::ArjProgram, arjadd},
    {FileTypeId::Lha, lhaadd},
    {FileTypeId::Lzs, lhaadd},
    {FileTypeId::LhaProgram, lhaadd},
    {FileTypeId::Arc, arcadd},
    {FileTypeId::Ark, arcadd},
    {FileTypeId::Pak, arcadd},
    {FileTypeId::Pka, arcadd},
    {FileTypeId::Sdn, arcadd},
    {FileTypeId::ArcProgram, arcadd},
    {FileTypeId::Zoo, zooadd},
    {FileTypeId::Hyp, hypadd},
    {FileTypeId::Lbr, lbradd},
    {FileTypeId::Hap, hapadd},
    {FileTypeId::Bmp, bmpadd},
    {FileTypeId::Gif, gifadd},
    {FileTypeId::Jpg, jpgadd},
    {FileTypeId::Pcx, pcxadd},
    {FileTypeId::Png, pngadd},
    {FileTypeId::Tga, tgaadd},
    {FileTypeId::Tif, tifadd},
    {FileTypeId::Avi, aviadd},
    {FileTypeId::Flc, fliadd},
    {FileTypeId::Fli, fliadd},
    {FileTypeId::Flv, mediaInfoVideoAdd},
    {FileTypeId::Mpg, mediaInfoVideoAdd},
    {FileTypeId::Mkv, mediaInfoVideoAdd},
    {FileTypeId::Mp4, mediaInfoVideoAdd},
    {FileTypeId::Ogm, mediaInfoVideoAdd},
    {FileTypeId::Mov, mediaInfoVideoAdd},
    {FileTypeId::Swf, mediaInfoVideoAdd},
    {FileTypeId::Wmv, mediaInfoVideoAdd},
    {FileTypeId::Flac, mediaInfoSoundAdd},
    {FileTypeId::M4a, mediaInfoSoundAdd},
    {FileTypeId::Au, auadd},
    {FileTypeId::Voc, vocadd},
    {FileTypeId::Wav, wavadd},
    {FileTypeId::Mp3, mp3add},
    {FileTypeId::Mod, modadd},
    {FileTypeId::Gsf, psfontadd},
    {FileTypeId::Pfa, psfontadd},
    {FileTypeId::Pfb, psfontadd},
    {FileTypeId::Ttf, ttfadd},
});

namespace {

const FileInfoReaders *installedReaders = &builtInReaders;

} // namespace

const FileInfoReaders &fileInfoReaders()
{
    return *installedReaders;
}

void setFileInfoReaders(const FileInfoReaders *table)
{
    installedReaders = table ? table : &builtInReaders;
}
