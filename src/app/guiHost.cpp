#include "app/guiHost.h"

#include "app/mainWindow.h"
#include "widgets/fadeAnimation.h"
#include "widgets/guiOptions.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A box without an owner of its own belongs to the window in use: stacked
// with it, it cannot push that window (the indexing progress, say) behind
// the window that opened it.
QWidget *parentWidget(QObject *parent, QWidget *mainWindow)
{
    if (auto *widget = qobject_cast<QWidget *>(parent))
        return widget;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return mainWindow;
}

} // namespace

GuiHost::GuiHost(MainWindow *mainWindow)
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
    QMessageBox box(boxIcon(icon), boxTitle(title), text, QMessageBox::Ok, parentWidget(parent, window));
    box.setTextFormat(messageFormat(text));
    box.exec();
}

namespace {

int askInBox(QWidget *owner, CatalogHost::Icon icon, const QString &title, const QString &text,
             const QString &informativeText, const QStringList &buttons, const QStringList &toolTips,
             int defaultButton, int escapeButton)
{
    QMessageBox box(boxIcon(icon), boxTitle(title), text, QMessageBox::NoButton, owner);
    box.setTextFormat(messageFormat(text));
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
    return askInBox(parentWidget(parent, window), icon, title, text, informativeText, buttons, {}, defaultButton,
                    escapeButton);
}

int GuiHost::askWithToolTips(QObject *parent, Icon icon, const QString &title, const QString &text,
                             const QStringList &buttons, const QStringList &toolTips, int defaultButton,
                             int escapeButton)
{
    return askInBox(parentWidget(parent, window), icon, title, text, QString(), buttons, toolTips, defaultButton,
                    escapeButton);
}

std::optional<QString> GuiHost::askText(QObject *parent, const QString &title, const QString &label,
                                        const QString &initial)
{
    QInputDialog dialog(parentWidget(parent, window), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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
