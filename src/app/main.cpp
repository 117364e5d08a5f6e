#include "app/appSettings.h"
#include "app/guiHost.h"
#include "app/mainWindow.h"
#include "app/startUp.h"
#include "widgets/guiOptions.h"
#include "widgets/settingsStore.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    // Scaling must be chosen before the application object exists.
    UseSystemScale.setDefault();
    UseSystemScale.read(ScopedSettings(SettingsScope::Options));
    chooseScaling(UseSystemScale);

    QApplication application(argc, argv);
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Images/kestrava.svg")));
    // Boxes shown at start-up and while the window builds itself name their own
    // owner; once it stands, they belong to it.
    GuiHost buildingHost(nullptr);
    setCatalogHost(&buildingHost);
    int result = 0;
    {
        AppSettings settings;
        startUp(settings);
        auto window = std::make_unique<MainWindow>(settings);
        GuiHost host(window.get());
        setCatalogHost(&host);
        window->show();
        openCatalogueArgument(*window, QCoreApplication::arguments());
        window->showWelcomeOnFirstStart();
        result = application.exec();
        setCatalogHost(&buildingHost);
    }
    setCatalogHost(nullptr);
    return result;
}
