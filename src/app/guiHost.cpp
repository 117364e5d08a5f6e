#include "app/guiHost.h"

#include "widgets/askingWindow.h"
#include "widgets/fadeAnimation.h"
#include "widgets/guiOptions.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

namespace {

// The window a box is asked over: the one given, or without one the window in
// use, or the main window.
QWidget *windowAskedOver(QObject *parent, QWidget *mainWindow)
{
    if (auto *widget = qobject_cast<QWidget *>(parent))
        return widget;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return mainWindow;
}

// The window a box asked by `asker` stacks with.
QWidget *windowForQuestionsOf(QWidget *asker)
{
    if (auto *asking = dynamic_cast<AskingWindow *>(asker))
        return asking->windowForQuestions();
    return asker;
}

// A box stacks with the window that asked, or with the window its questions
// belong to (the indexing progress, say), which it cannot then push behind
// the asking one; it opens over the asking window all the same.
class AskedBox : public QMessageBox
{
public:
    AskedBox(QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *askedBy)
        : QMessageBox(icon, title, text, QMessageBox::NoButton, windowForQuestionsOf(askedBy))
        , asker(askedBy)
    {
        setTextFormat(messageFormat(text));
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (!event->spontaneous() && asker != parentWidget())
            adjustPosition(asker);
    }

private:
    QWidget *asker;
};

} // namespace

GuiHost::GuiHost(QWidget *mainWindow)
    : window(mainWindow)
{
}

Qt::TextFormat messageFormat(const QString &text)
{
    return text.startsWith(QLatin1String("<html>")) ? Qt::RichText : Qt::PlainText;
}

namespace {

// A box without a title of its own is named after the program, not its executable.
QString boxTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Kestrava") : title;
}

QMessageBox::Icon boxIcon(CatalogHost::Icon icon)
{
    switch (icon) {
    case CatalogHost::Icon::Information:
        return QMessageBox::Information;
    case CatalogHost::Icon::Warning:
        return QMessageBox::Warning;
    case CatalogHost::Icon::Critical:
        return QMessageBox::Critical;
    case CatalogHost::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void GuiHost::showMessage(QObject *parent, Icon icon, const QString &title, const QString &text)
{
    AskedBox box(boxIcon(icon), boxTitle(title), text, windowAskedOver(parent, window));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

namespace {

int askInBox(QWidget *asker, CatalogHost::Icon icon, const QString &title, const QString &text,
             const QString &informativeText, const QStringList &buttons, const QStringList &toolTips,
             int defaultButton, int escapeButton)
{
    AskedBox box(boxIcon(icon), boxTitle(title), text, asker);
    box.setInformativeText(informativeText);
    QList<QPushButton *> added;
    for (const QString &label : buttons) {
        added.append(box.addButton(label, QMessageBox::AcceptRole));
        added.last()->setToolTip(toolTips.value(added.size() - 1));
    }
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(added[defaultButton]);
    if (escapeButton >= 0 && escapeButton < added.size())
        box.setEscapeButton(added[escapeButton]);
    box.exec();
    const int chosen = added.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return chosen >= 0 ? chosen : escapeButton;
}

} // namespace

int GuiHost::ask(QObject *parent, Icon icon, const QString &title, const QString &text,
                 const QString &informativeText, const QStringList &buttons, int defaultButton, int escapeButton)
{
    return askInBox(windowAskedOver(parent, window), icon, title, text, informativeText, buttons, {}, defaultButton,
                    escapeButton);
}

int GuiHost::askWithToolTips(QObject *parent, Icon icon, const QString &title, const QString &text,
                             const QStringList &buttons, const QStringList &toolTips, int defaultButton,
                             int escapeButton)
{
    return askInBox(windowAskedOver(parent, window), icon, title, text, QString(), buttons, toolTips, defaultButton,
                    escapeButton);
}

std::optional<QString> GuiHost::askText(QObject *parent, const QString &title, const QString &label,
                                        const QString &initial)
{
    QInputDialog dialog(windowAskedOver(parent, window), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    dialog.setFixedSize(dialog.sizeHint());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void GuiHost::showFadingNote(QObject *, const QString &title, const QString &text)
{
    // It frees itself once its box has closed.
    new FadeAnimation(title, text, Fade_time, QEasingCurve::InExpo);
}
