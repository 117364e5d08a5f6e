/*
 * Puts comments and descriptions taken from files into a record's texts, cleaned and cut to the
 * settings' lengths first. A comment that differs from one already stored asks the user, through
 * the catalog host, which to keep, and the answer can change the settings for the rest of the disk
 * or stop the walk.
 */
#include "readers/recordTexts.h"

#include "catalog/catalogHost.h"
#include "catalog/coreText.h"
#include "catalog/store/catalogStore.h"
#include "catalog/text/oneLine.h"
#include "readers/extractionText.h"
#include "readers/readerContract.h"

namespace {

// Squeezing turns line breaks into spaces, so no stored text holds one.
QString cleanedText(const QByteArray &text, int maximum)
{
    // A negative length setting is taken as zero.
    return QString::fromUtf8(trimTrailingSpaces(cutAtCharacter(squeezeWhitespace(text), std::max(maximum, 0))));
}

// The values follow the order of the buttons, since the answer is matched against them.
enum Answer { UseExisting, UseNew, DiscardBoth, StopAsking, StopIndexing };

} // namespace

void setRecordComment(ExtractionContext &context, const QByteArray &text, FileRecord &record)
{
    TextStore &texts = context.catalogue.texts;
    const QString comment = cleanedText(text, context.settings.commentLength);
    const QString existing = texts.text(record, RecordText::comment);
    // An identical comment is left as it is, so reading the same file again asks nothing.
    if (comment.isEmpty() || existing == comment)
        return;
    // With no stored comment, or when new comments win, the new one is taken without asking.
    int answer = UseNew;
    if (!existing.isEmpty() && !context.settings.newCommentsWin) {
        const QString name = texts.name(record);
        QString question = coreText("There are two possible comments for %1").arg(name);
        if (record.isArchiveMember())
            question = coreText("There are two possible comments for %1 in %2")
                           .arg(name, texts.name(context.catalogue.archiveOrSelf(record)));
        // The new text as the record would take it, line breaks and runs of spaces squeezed.
        const QString choices = coreText("1. %1\n2. %2").arg(existing.left(75), comment.left(75));
        const QStringList buttons{coreText("Use 1"), coreText("Use 2"), coreText("Discard both"), coreText("Stop asking"),
                                  coreText("Stop indexing")};
        // The two UseExisting arguments make keeping the stored comment the fallback answer; it
        // reaches the default case and changes nothing.
        answer = catalogHost().ask(context.parent, CatalogHost::Icon::Question, QString(), question, choices, buttons,
                                   UseExisting, UseExisting);
    }
    switch (answer) {
    case StopAsking:
        // From here on, later conflicts on this disk take the new comment without asking.
        context.settings.newCommentsWin = true;
        Q_FALLTHROUGH();
    case UseNew:
        texts.setText(record, RecordText::comment, comment);
        record.flags |= FileRecord::hasComment;
        break;
    case StopIndexing:
        // This only requests the stop; the comment is still cleared before returning.
        context.stop();
        Q_FALLTHROUGH();
    case DiscardBoth:
        texts.setText(record, RecordText::comment, QString());
        // The cast keeps the inverted mask within the 16-bit flags.
        record.flags &= quint16(~FileRecord::hasComment);
        break;
    default:
        break;
    }
}

void setRecordExtraInfo(ExtractionContext &context, const QByteArray &text, FileRecord &record)
{
    TextStore &texts = context.catalogue.texts;
    const QString info = cleanedText(text, context.settings.extraInfoLength);
    if (info.isEmpty())
        return;
    texts.setText(record, RecordText::extraInfo, info);
    record.flags |= FileRecord::hasExtraInfo;
}

void setRecordExtraInfo(ExtractionContext &context, const QString &text, FileRecord &record)
{
    TextStore &texts = context.catalogue.texts;
    // This version cuts by characters, not bytes, before making the text one line and simplifying
    // it.
    const QString info = oneLine(text.left(std::max(context.settings.extraInfoLength, 0))).simplified();
    if (info.isEmpty())
        return;
    texts.setText(record, RecordText::extraInfo, info);
    record.flags |= FileRecord::hasExtraInfo;
}
