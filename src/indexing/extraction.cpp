#include "indexing/extraction.h"

#include "catalog/catalogHost.h"
#include "catalog/catalogStore.h"
#include "catalog/fileTypeTable.h"
#include "catalog/optionValues.h"
#include "indexing/extractionText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

std::array<FileInfoReader, 49> fileInfoReaders{};

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("IndexWindow", text);
}

constexpr int firstSelfExtractingType = 45;

bool isSelfExtractingProbe(int typeId)
{
    return typeId >= firstSelfExtractingType && typeId < int(fileInfoReaders.size());
}

// Takes back the members a probe appended before it gave up, so the next probe
// starts right after the archive.
void dropMembersAfter(quint32 archive)
{
    for (quint32 i = archive + 1; i < fileRecordCount; ++i) {
        if (!fileRecords[i].isPlaceholder())
            --realFileCount;
    }
    if (fileRecordCount > archive + 1) {
        fileRecordCount = archive + 1;
        noteRecordsChanged();
    }
}

QByteArray withCase(QByteArray name)
{
    for (char &c : name) {
        if (Case_option_indexing == 1 && c >= 'a' && c <= 'z')
            c = char(c - ('a' - 'A'));
        else if (Case_option_indexing == 2 && c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    return name;
}

} // namespace

bool askBeforeExtracting(ExtractionContext &context, const QString &fileName)
{
    if (!Query_extract)
        return false;
    if (context.extractAllAnswered)
        return context.extractAllAnswer;
    enum { Yes, No, YesToAll, NoToAll };
    const int answer = catalogHost().ask(nullptr, CatalogHost::Icon::Question, QString(),
                                         tr("Extract file/comment info from %1?").arg(fileName), QString(),
                                         {tr("&Yes"), tr("&No"), tr("Yes to all"), tr("No to all")}, Yes, No);
    if (answer == YesToAll || answer == NoToAll) {
        context.extractAllAnswered = true;
        context.extractAllAnswer = answer == NoToAll;
    }
    return answer == No || answer == NoToAll;
}

std::unique_ptr<QFile> openForExtraction(ExtractionContext &context, const QString &directory,
                                         const QString &fileName)
{
    auto file = std::make_unique<QFile>(directory + fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        context.say(tr("Can't open %1 for info extraction.").arg(directory + fileName));
        return nullptr;
    }
    return file;
}

bool addMemberRecord(ExtractionContext &context, const char *listerName, quint32 archive, const QByteArray &name,
                     MemberNameForm form, quint64 size, const QDate &date, qint32 time)
{
    QByteArray bytes = name;
    if (form == MemberNameForm::PathBytes && !Store_arc_path)
        bytes = memberBaseName(bytes);
    bytes = withCase(bytes);
    QString text;
    switch (form) {
    case MemberNameForm::Latin1Bytes:
        text = QString::fromLatin1(cleanCLine(bytes, 0));
        break;
    case MemberNameForm::RarBytes:
        text = QString::fromUtf8(bytes);
        break;
    default:
        text = QString::fromUtf8(cleanCLine(bytes, 0));
        break;
    }
    // A line break would end the name's line in the catalogue file.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    FileRecord &record = fileRecords[fileRecordCount];
    record = FileRecord();
    record.size = size;
    record.date = date;
    record.time = time;
    record.volume = volumeCount;
    record.subdir = archive;
    record.flags = FileRecord::archiveMember | FileRecord::longName;
    record.name = text;
    record.extensionPos = extensionPosition(text);
    if (addFileRecord(context.parent, false)) {
        catalogHost().showMessage(context.parent, CatalogHost::Icon::Critical, tr("Error"),
                                  tr("Out of memory in ") + QLatin1String(listerName));
        context.stop();
        return false;
    }
    return true;
}

void extractFileInfo(ExtractionContext &context, const QString &directory, quint32 recordNumber)
{
    const FileRecord &record = fileRecords[recordNumber];
    if (context.mode == 0 || record.size == 0 || record.extensionPos == 0)
        return;
    QElapsedTimer timer;
    timer.start();
    const QString extension = record.name.mid(record.extensionPos).toUpper();
    const QString name = record.name;
    bool readerRan = false;
    for (const FileTypeEntry &entry : fileTypeTable) {
        int flags = entry.options;
        if (context.mode == 1 && flags == 0)
            continue;
        if (context.mode == 2)
            flags = 7;
        if (!entry.extensionRegExp.match(extension).hasMatch())
            continue;
        const FileInfoReader reader =
            entry.typeId >= 0 && entry.typeId < int(fileInfoReaders.size()) ? fileInfoReaders[size_t(entry.typeId)]
                                                                           : nullptr;
        if (!reader) {
            // A probe not built yet leaves the file to the next one.
            if (isSelfExtractingProbe(entry.typeId))
                continue;
            break;
        }
        readerRan = true;
        const ExtractResult result = reader(context, directory, name, flags, recordNumber);
        if (!isSelfExtractingProbe(entry.typeId) || result == ExtractResult::Done)
            break;
        // A probe that gave up takes its members back; out of memory or a stop ends the chain.
        dropMembersAfter(recordNumber);
        if (result == ExtractResult::OutOfMemory || context.stopped())
            break;
    }
    if (readerRan && timer.elapsed() > 100 && context.processEvents)
        context.processEvents();
}
