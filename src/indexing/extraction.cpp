/*
 * Sends each indexed file to the reader registered for its type, and gives readers the shared
 * steps they need. extractFileInfo skips empty files and files without an extension, then goes
 * through the file-type table in order, matching the upper-cased extension and running the first
 * matching reader that exists. Self-extracting probes are the exception: they are tried one after
 * another, and the members appended by each probe that gives up are dropped before the next one
 * runs. askBeforeExtracting, openForExtraction and addMemberRecord are what readers call to
 * confirm with the user, open the file and append archive members. ExtractionContext carries the
 * per-disk "to all" answer and the stop token between these calls.
 */
#include "indexing/extraction.h"

#include "catalog/catalogHost.h"
#include "catalog/catalogueAppender.h"
#include "catalog/coreText.h"
#include "catalog/fileTypeTable.h"
#include "catalog/oneLine.h"
#include "catalog/optionValues.h"
#include "catalog/programCatalogue.h"
#include "catalog/stopToken.h"
#include "indexing/extractionText.h"

#include <QElapsedTimer>
#include <QFile>

std::array<FileInfoReader, 49> fileInfoReaders{};

namespace {

// Type ids from 45 up to the end of the 49-entry reader table, that is 45 to 48, are
// self-extracting probes that may be tried in turn on the same file.
constexpr int firstSelfExtractingType = 45;

bool isSelfExtractingProbe(int typeId)
{
    // For example, 47 is a probe; 44 is not, and neither is 49, which lies past the table.
    return typeId >= firstSelfExtractingType && typeId < int(fileInfoReaders.size());
}

// Applies the indexing case option to ASCII letters only, so the bytes of multibyte UTF-8
// characters pass through unchanged.
QByteArray withCase(QByteArray name)
{
    for (char &c : name) {
        // Option 1 upper-cases ("ReadMe.txt" becomes "README.TXT"), option 2 lower-cases, and any
        // other value leaves the name as it is.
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
    // When Query_extract is off, nothing is asked and every file is extracted.
    if (!Query_extract)
        return false;
    // Once "Yes to all" or "No to all" has been chosen, that answer is reused for as long as this
    // context lives, without asking again.
    if (context.extractAllAnswered)
        return context.extractAllAnswer;
    enum { Yes, No, YesToAll, NoToAll };
    const int answer = catalogHost().ask(nullptr, CatalogHost::Icon::Question, QString(),
                                         coreText("Extract file/comment info from %1?").arg(fileName), QString(),
                                         {coreText("&Yes"), coreText("&No"), coreText("Yes to all"), coreText("No to all")}, Yes, No);
    if (answer == YesToAll || answer == NoToAll) {
        context.extractAllAnswered = true;
        // extractAllAnswer means "skip every file", so only "No to all" sets it to true.
        context.extractAllAnswer = answer == NoToAll;
    }
    // Any other answer, including a value outside the four buttons, lets extraction go ahead.
    return answer == No || answer == NoToAll;
}

std::unique_ptr<QFile> openForExtraction(ExtractionContext &context, const QString &directory,
                                         const QString &fileName)
{
    // The directory already ends in "/", so plain concatenation gives the full path.
    auto file = std::make_unique<QFile>(directory + fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        // say drops the line when the context has no log callback, so the caller learns of the
        // failure only from the null result.
        context.say(coreText("Can't open %1 for info extraction.").arg(directory + fileName));
        return nullptr;
    }
    return file;
}

// Applies the name rules in order: base name, then case, then decoding by form, then one line. The
// extension position is taken from the final text.
bool addMemberRecord(ExtractionContext &context, const char *listerName, quint32 archive, const QByteArray &name,
                     MemberNameForm form, quint64 size, const QDate &date, qint32 time)
{
    QByteArray bytes = name;
    // Only PathBytes names are cut to their base name, and only when archive paths are not stored;
    // the other forms keep whatever path they carry.
    if (form == MemberNameForm::PathBytes && !Store_arc_path)
        bytes = memberBaseName(bytes);
    bytes = withCase(bytes);
    QString text;
    // Latin1Bytes and the default forms pass through cleanCLine before decoding. RarBytes is
    // decoded as UTF-8 exactly as it stands.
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
    text = oneLine(text);
    FileRecord record;
    record.size = size;
    record.date = date;
    record.time = time;
    record.flags = FileRecord::longName;
    record.name = text;
    record.extensionPos = extensionPosition(text);
    // When the append fails, the user is told which lister failed and stop is requested on the
    // walk's token, so the walk ends after this reader.
    if (!CatalogueAppender(catalogue, context.parent).appendMember(std::move(record), archive)) {
        catalogHost().showMessage(context.parent, CatalogHost::Icon::Critical, coreText("Error"),
                                  coreText("Out of memory in ") + QLatin1String(listerName));
        context.stop();
        return false;
    }
    return true;
}

// Without a stop token this does nothing, and stopped() always reports false.
void ExtractionContext::stop() const
{
    if (stopToken)
        stopToken->request();
}

bool ExtractionContext::stopped() const
{
    return stopToken && stopToken->requested();
}

void extractFileInfo(ExtractionContext &context, const QString &directory, quint32 recordNumber)
{
    const FileRecord &record = catalogue.fileRecords[recordNumber];
    // Mode 0 turns extraction off. A file of zero bytes, or one whose extension position is 0, is
    // never handed to a reader.
    if (context.mode == 0 || record.size == 0 || record.extensionPos == 0)
        return;
    QElapsedTimer timer;
    timer.start();
    // The text from extensionPos on is upper-cased, because the table's patterns are matched
    // against upper-case text.
    const QString extension = record.name.mid(record.extensionPos).toUpper();
    const QString name = record.name;
    bool readerRan = false;
    for (const FileTypeEntry &entry : fileTypeTable) {
        int flags = entry.options;
        // Mode 1 passes over entries with no options configured. Mode 2 runs every matching entry
        // with all three flag bits set (7).
        if (context.mode == 1 && flags == 0)
            continue;
        if (context.mode == 2)
            flags = 7;
        if (!entry.extensionRegExp.match(extension).hasMatch())
            continue;
        const FileInfoReader reader =
            entry.typeId >= 0 && entry.typeId < int(fileInfoReaders.size()) ? fileInfoReaders[size_t(entry.typeId)]
                                                                           : nullptr;
        // A missing reader for an ordinary type ends the search, so later table entries for the
        // same extension are never tried.
        if (!reader) {
            // A probe not built yet leaves the file to the next one.
            if (isSelfExtractingProbe(entry.typeId))
                continue;
            break;
        }
        readerRan = true;
        const ExtractResult result = reader(context, directory, name, flags, recordNumber);
        // An ordinary reader ends the search whatever it returns; a probe ends it only with Done.
        if (!isSelfExtractingProbe(entry.typeId) || result == ExtractResult::Done)
            break;
        // A probe that gave up takes its members back; out of memory or a stop ends the chain.
        CatalogueAppender(catalogue, context.parent).dropMembersAfter(recordNumber);
        if (result == ExtractResult::OutOfMemory || context.stopped())
            break;
    }
    // Events are processed only after a reader has run for more than 100 ms, so quick files cost
    // no pass through the event loop.
    if (readerRan && timer.elapsed() > 100 && context.processEvents)
        context.processEvents();
}
