// The Help menu: the About box, its internal links, and the welcome text.

#include "app/mainWindow.h"

#include "app/helpTexts.h"
#include "app/versionCheck.h"
#include "widgets/settingsStore.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QUrl>

namespace {

// Application-scope flag that records whether the welcome text has been shown.
const QString welcomeShownKey = QStringLiteral("welcomeShown");

} // namespace

void MainWindow::slot_about()
{
    // The box is deleted when it closes. The icon is set only if the resource loads. Text-browser
    // interaction makes the links in the about text clickable.
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr("About Menu"));
    box->setText(tr("<h3>About Kestrava</h3>"));
    box->setInformativeText(aboutText());
    const QPixmap icon(QStringLiteral(":/Images/dvd-r-w-64.png"));
    if (!icon.isNull())
        box->setIconPixmap(icon);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->exec();
}

void MainWindow::slot_slotCaller(const QUrl &url)
{
    const QString link = url.toString();
    // The whole link string is compared, and links it does not know are ignored.
    if (link == QLatin1String("slotcaller:://QtAbout"))
        QApplication::aboutQt();
    else if (link == QLatin1String("slotcaller:://Gpl3"))
        showGplText(this);
    else if (link == QLatin1String("slotcaller:://OtherLicenses"))
        showOtherLicenses(this);
}

void MainWindow::slot_welcome()
{
    showWelcomeText(this);
    // Set after showing, whether the text was opened from the menu or at first start.
    ScopedSettings(SettingsScope::Application).setValue(welcomeShownKey, true);
}

void MainWindow::showWelcomeOnFirstStart()
{
    // Shows the welcome text only while the flag is still false, so it appears once per settings
    // store.
    if (!ScopedSettings(SettingsScope::Application).value(welcomeShownKey, false).toBool())
        slot_welcome();
}

void MainWindow::checkForNewVersion()
{
    versionCheck->start();
}
