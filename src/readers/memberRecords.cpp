/*
 * Turns a member name from an archive reader into a catalogue record and appends it under the
 * archive's record number. A byte name may lose its path, then has its ASCII letter case changed,
 * and is then decoded by its MemberNameForm. A text name goes through the same path and case rules
 * and is cleaned. Both overloads end in appendMember, which reports a failed append to the user
 * once and stops the extraction context.
 */
#include "readers/memberRecords.h"

#include "catalog/catalogHost.h"
#include "catalog/coreText.h"
#include "catalog/text/oneLine.h"
#include "readers/extractionText.h"
#include "readers/readerContract.h"

namespace {

// Only ASCII letters change, so bytes of multi-byte UTF-8 sequences lie outside 'A'..'Z' and
// 'a'..'z' and pass through untouched.
QByteArray withCase(QByteArray name, MemberNameCase nameCase)
{
    for (char &c : name) {
        if (nameCase == MemberNameCase::Upper && c >= 'a' && c <= 'z')
            c = char(c - ('a' - 'A'));
        else if (nameCase == MemberNameCase::Lower && c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    return name;
}

QString withCase(QString name, MemberNameCase nameCase)
{
    for (QChar &c : name) {
        if (nameCase == MemberNameCase::Upper && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
        else if (nameCase == MemberNameCase::Lower && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return name;
}

bool appendMember(ExtractionContext &context, const char *lister, quint32 archive, const QString &name, quint64 size,
                  const QDate &date, qint32 time)
{
    FileRecord record;
    record.size = size;
    record.date = date;
    record.time = time;
    record.flags = FileRecord::longName;
    // The message names the lister string passed in by the caller, for example "raradd".
    if (!context.appender.appendMember(record, oneLine(name), archive)) {
        catalogHost().showMessage(context.parent, CatalogHost::Icon::Critical, coreText("Error"),
                                  coreText("Out of memory in %1").arg(QLatin1String(lister)));
        context.stop();
        return false;
    }
    return true;
}

} // namespace

bool addMemberRecord(ExtractionContext &context, const char *lister, quint32 archive, const QByteArray &name,
                     MemberNameForm form, quint64 size, const QDate &date, qint32 time)
{
    QByteArray bytes = name;
    // Only PathBytes names lose their path here, and the other forms keep any separators as given.
    if (form == MemberNameForm::PathBytes && !context.settings.memberPaths)
        bytes = memberBaseName(bytes);
    // Case is changed before decoding, so it acts on the raw bytes.
    bytes = withCase(bytes, context.settings.memberCase);
    QString text;
    switch (form) {
    case MemberNameForm::Latin1Bytes:
        text = QString::fromLatin1(cleanCLine(bytes, 0));
        break;
    case MemberNameForm::RarBytes:
        // RarBytes names are read as UTF-8 as they stand, without cleanCLine.
        text = QString::fromUtf8(bytes);
        break;
    default:
        // PathBytes and PlainBytes land here: they are cleaned, then read as UTF-8.
        text = QString::fromUtf8(cleanCLine(bytes, 0));
        break;
    }
    return appendMember(context, lister, archive, text, size, date, time);
}

bool addMemberRecord(ExtractionContext &context, const char *lister, quint32 archive, QString name, quint64 size,
                     const QDate &date, qint32 time)
{
    // Text names lose their path through stripMemberPath rather than memberBaseName.
    if (!context.settings.memberPaths)
        stripMemberPath(name);
    name = withCase(name, context.settings.memberCase);
    cleanLine(name, 0);
    return appendMember(context, lister, archive, name, size, date, time);
}
