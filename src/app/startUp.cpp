/*
 * Start-up steps around the making of the main window: the scaling mode, plural forms, settings,
 * date format and collators. It also makes a queued open of a catalogue named on the command line.
 */
#include "app/startUp.h"

#include "app/appSettings.h"
#include "app/mainWindow.h"
#include "app/settingsLoader.h"
#include "catalog/collation/collators.h"
#include "catalog/text/pluralForms.h"

#include <QGuiApplication>
#include <QLocale>
#include <QStringList>

void chooseScaling(bool useSystemScale)
{
    if (useSystemScale) {
        QGuiApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
        // PassThrough keeps fractional scale factors such as 1.25 unrounded.
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    } else {
        QGuiApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    }
}

void startUp(AppSettings &settings)
{
    installPluralForms();
    loadStartSettings(settings);
}

void loadStartSettings(AppSettings &settings)
{
    loadSettings(settings);
    settings.dateFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    setUpCollators();
}

void openCatalogueArgument(MainWindow &window, const QStringList &arguments)
{
    // The first argument is the program itself, so only a count above one names a catalogue; the
    // path is copied into the queued call.
    if (arguments.size() > 1)
        QMetaObject::invokeMethod(&window, [&window, path = arguments.last()] { window.openDatabasePath(path); },
                                  Qt::QueuedConnection);
}
