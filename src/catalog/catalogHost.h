#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QObject;

// The one way the catalogue routines, the readers, queries and sorts ask or
// tell the user something. The running program installs GuiHost (real
// message boxes); tests and benchmarks install a scripted or silent host.
// What happens to the catalogue reaches the views through its document.
class CatalogHost
{
public:
    enum class Icon { Information, Warning, Critical, Question };

    virtual ~CatalogHost() = default;

    // A message box with one OK button. parent is the window that started the
    // operation; null (or an object that is no window) leaves the box to the
    // window in use, or to the main window when none is.
    virtual void showMessage(QObject *parent, Icon icon, const QString &title, const QString &text) = 0;

    // A message box with buttons of its own; returns the index of the chosen
    // button. Return chooses defaultButton; Escape or closing the box, escapeButton.
    // informativeText, when not empty, is shown below the text.
    virtual int ask(QObject *parent, Icon icon, const QString &title, const QString &text,
                    const QString &informativeText, const QStringList &buttons, int defaultButton,
                    int escapeButton) = 0;

    // As ask(), with a tool tip for each button (an empty text for none).
    virtual int askWithToolTips(QObject *parent, Icon icon, const QString &title, const QString &text,
                                const QStringList &buttons, const QStringList &toolTips, int defaultButton,
                                int escapeButton)
    {
        Q_UNUSED(toolTips)
        return ask(parent, icon, title, text, QString(), buttons, defaultButton, escapeButton);
    }

    // A line of text asked of the user; no value when the user cancels.
    virtual std::optional<QString> askText(QObject *parent, const QString &title, const QString &label,
                                           const QString &initial)
    {
        Q_UNUSED(parent)
        Q_UNUSED(title)
        Q_UNUSED(label)
        Q_UNUSED(initial)
        return std::nullopt;
    }

    // A completion note that fades out after the configured time.
    virtual void showFadingNote(QObject *parent, const QString &title, const QString &text) = 0;
};

// The installed host; a silent one that logs messages and takes default answers
// until another is installed.
CatalogHost &catalogHost();
void setCatalogHost(CatalogHost *host);
