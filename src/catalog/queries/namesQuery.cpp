/*
 * Turns one field's typed text into a query program: namesFieldPattern shapes the text into the
 * field's pattern, and namesQueryProgram stores that pattern in the program's member for the
 * field, appends the field's code (its folded code when asked), then the selection-mode code.
 */
#include "catalog/queries/namesQuery.h"

QString namesFieldPattern(NamesField field, const QString &typed)
{
    switch (field) {
    case NamesField::FileName:
        // Typed "abc" becomes "*abc*", found anywhere in a name; "a*c" already holds a wildcard
        // and stays as typed.
        return typed.contains(QLatin1Char('*')) ? typed : QLatin1Char('*') + typed + QLatin1Char('*');
    case NamesField::Subdir: {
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
    // Per field, in NamesField's order: its pattern, its code, its code with diacritics folded.
    static const struct
    {
        QString QueryProgram::*pattern;
        int code;
        int foldedCode;
    } fields[] = {
        {&QueryProgram::fileNamePattern, FileNameCode, FoldedFileNameCode},
        {&QueryProgram::subdirPattern, SubdirCode, FoldedSubdirCode},
        {&QueryProgram::diskPattern, DiskNameCode, FoldedDiskNameCode},
        {&QueryProgram::commentPattern, CommentCode, FoldedCommentCode},
        {&QueryProgram::categoryPattern, CategoryCode, FoldedCategoryCode},
        {&QueryProgram::extraPattern, ExtraInfoCode, FoldedExtraInfoCode},
    };
    // The table is indexed by the enum's value, so its rows must stay in NamesField's order: Disk,
    // value 2, picks the third row, diskPattern with DiskNameCode or FoldedDiskNameCode.
    const auto &chosen = fields[int(field)];
    program.*chosen.pattern = pattern;
    program.append(folded ? chosen.foldedCode : chosen.code);
    // Mode 0, a new selection, appends no code.
    if (selectionMode != 0)
        program.append(selectionMode);
    return program;
}
