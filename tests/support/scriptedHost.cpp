/*
 * Installs itself as the catalog host for its lifetime. It turns each message, question and note
 * into a ShownMessage entry and answers questions from queued scripts.
 */
#include "scriptedHost.h"

ScriptedHost::ScriptedHost()
{
    setCatalogHost(this);
}

ScriptedHost::~ScriptedHost()
{
    setCatalogHost(nullptr);
}

void ScriptedHost::showMessage(QObject *, Icon icon, const QString &title, const QString &text)
{
    messages.append({icon, title, text, {}});
}

int ScriptedHost::ask(QObject *, Icon icon, const QString &title, const QString &text,
                      const QString &informativeText, const QStringList &, int defaultButton, int)
{
    messages.append({icon, title, text, informativeText});
    if (whileAsking)
        whileAsking();
    // With answers queued as 2 then 0, the first question returns 2 and the next returns 0; a
    // third returns its defaultButton.
    return answers.isEmpty() ? defaultButton : answers.dequeue();
}

std::optional<QString> ScriptedHost::askText(QObject *, const QString &title, const QString &label,
                                             const QString &)
{
    // Recorded with a Question icon; the initial text is not kept.
    messages.append({Icon::Question, title, label, {}});
    return textAnswers.isEmpty() ? std::nullopt : textAnswers.dequeue();
}

void ScriptedHost::showFadingNote(QObject *, const QString &title, const QString &text)
{
    messages.append({Icon::Information, title, text, {}});
}
