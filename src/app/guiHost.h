#pragma once

#include "catalog/catalogHost.h"

class QWidget;

// Messages the program writes as markup start with "<html>"; any other text,
// which may begin with a file name or label, is shown exactly as it is.
Qt::TextFormat messageFormat(const QString &text);

// The catalogue routines' host in the running program: real message boxes,
// parented to the window that started the operation or to the main window.
class GuiHost : public CatalogHost
{
public:
    // Without a window, a box has no owner but the window in use.
    explicit GuiHost(QWidget *window);

    void showMessage(QObject *parent, Icon icon, const QString &title, const QString &text) override;
    int ask(QObject *parent, Icon icon, const QString &title, const QString &text, const QString &informativeText,
            const QStringList &buttons, int defaultButton, int escapeButton) override;
    int askWithToolTips(QObject *parent, Icon icon, const QString &title, const QString &text,
                        const QStringList &buttons, const QStringList &toolTips, int defaultButton,
                        int escapeButton) override;
    std::optional<QString> askText(QObject *parent, const QString &title, const QString &label,
                                   const QString &initial) override;
    void showFadingNote(QObject *parent, const QString &title, const QString &text) override;

private:
    QWidget *window;
};
