#pragma once

#include "scriptedHost.h"

#include <QQueue>

// Answers questions by button label, so tests do not depend on the button
// order; without a queued label it falls back to the scripted answers.
class LabelHost : public ScriptedHost
{
public:
    int ask(QObject *parent, Icon icon, const QString &title, const QString &text, const QString &informativeText,
            const QStringList &buttons, int defaultButton, int escapeButton) override
    {
        buttonSets.append(buttons);
        const int scripted =
            ScriptedHost::ask(parent, icon, title, text, informativeText, buttons, defaultButton, escapeButton);
        if (choices.isEmpty())
            return scripted;
        const QString wanted = choices.dequeue();
        for (int i = 0; i < buttons.size(); ++i)
            if (QString(buttons[i]).remove(QLatin1Char('&')) == wanted)
                return i;
        qWarning("no button labelled %s", qPrintable(wanted));
        return -1;
    }

    QQueue<QString> choices;
    QList<QStringList> buttonSets;
};
