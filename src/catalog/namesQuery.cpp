/*
 * Turns what the user typed into a one-field query program. namesFieldPattern shapes the text for
 * the chosen field, and namesQueryProgram stores that pattern in the field's own pattern slot,
 * appends the field's code (folded or not), then appends the selection mode unless it is 0.
 */
#include "catalog/namesQuery.h"

QString namesFieldPattern(NamesField field, const QString &typed)
{
    switch (field) {
    case NamesField::FileName:
        // A file-name pattern with no star is wrapped in stars so it matches anywhere in the name:
        // typing abc gives *abc*, while a*c is kept as typed.
        return typed.contains(QLatin1Char('*')) ? typed : QLatin1Char('*') + typed + QLatin1Char('*');
    case NamesField::Subdir: {
        // Replacing on a copy leaves typed unchanged; backslashes become slashes, so a\b and a/b
        // give the same pattern.
        QString path = typed;
        return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    case NamesField::Disk:
    case NamesField::Comment:
    case NamesField::Category:
    case NamesField::Extra:
        break;
    }
    return typed;
}

QueryProgram namesQueryProgram(NamesField field, const QString &typed, bool folded, int selectionMode,
                               bool hidePlaceholders)
{
    QueryProgram program;
    program.hidePlaceholders = hidePlaceholders;
    const QString pattern = namesFieldPattern(field, typed);
    switch (field) {
    case NamesField::FileName:
        program.fileNamePattern = pattern;
        program.append(folded ? FoldedFileNameCode : FileNameCode);
        break;
    case NamesField::Subdir:
        program.subdirPattern = pattern;
        program.append(folded ? FoldedSubdirCode : SubdirCode);
        break;
    case NamesField::Disk:
        program.diskPattern = pattern;
        program.append(folded ? FoldedDiskNameCode : DiskNameCode);
        break;
    case NamesField::Comment:
        program.commentPattern = pattern;
        program.append(folded ? FoldedCommentCode : CommentCode);
        break;
    case NamesField::Category:
        program.categoryPattern = pattern;
        program.append(folded ? FoldedCategoryCode : CategoryCode);
        break;
    case NamesField::Extra:
        program.extraPattern = pattern;
        program.append(folded ? FoldedExtraInfoCode : ExtraInfoCode);
        break;
    }
    // A selection mode of 0 adds no code, leaving the program as a filter on the field alone.
    if (selectionMode != 0)
        program.append(selectionMode);
    return program;
}
