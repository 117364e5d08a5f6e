#pragma once

#include "catalog/catalogHost.h"

#include <QList>
#include <QQueue>

#include <functional>

// A host for tests: records every message and answers questions from a script.
struct ShownMessage
{
    CatalogHost::Icon icon;
    QString title;
    QString text;
    QString informativeText;
};

class ScriptedHost : public CatalogHost
{
public:
    ScriptedHost();
    ~ScriptedHost() override;

    void showMessage(QObject *parent, Icon icon, const QString &title, const QString &text) override;
    int ask(QObject *parent, Icon icon, const QString &title, const QString &text, const QString &informativeText,
            const QStringList &buttons, int defaultButton, int escapeButton) override;
    std::optional<QString> askText(QObject *parent, const QString &title, const QString &label,
                                   const QString &initial) override;
    void showFadingNote(QObject *parent, const QString &title, const QString &text) override;

    QList<ShownMessage> messages;
    QQueue<int> answers; // taken in order; an empty queue gives the default button
    QQueue<std::optional<QString>> textAnswers; // an empty queue cancels
    // Runs as each question is put, before it is answered: the windows are as
    // the user sees them while it waits.
    std::function<void()> whileAsking;
};
