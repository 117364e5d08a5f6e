#include "app/appSettings.h"
#include "app/guiHost.h"
#include "app/mainWindow.h"
#include "app/startUp.h"
#include "catalog/optionValues.h"
#include "catalog/programCatalogue.h"
#include "widgets/settingsStore.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    // Scaling must be chosen before the application object exists.
    UseSystemScale.setDefault();
    UseSystemScale.read(ScopedSettings(SettingsScope::Options));
    if (UseSystemScale) {
        QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
        QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    } else {
        QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    }

    QApplication application(argc, argv);
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Images/kestrava.svg")));
    GuiHost host;
    setCatalogHost(&host);
    int result = 0;
    {
        AppSettings settings;
        startUp(settings);
        auto window = std::make_unique<MainWindow>(catalogue, settings);
        window->show();
        window->showWelcomeOnFirstStart();
        result = application.exec();
    }
    setCatalogHost(nullptr);
    return result;
}
