#pragma once

#include "../catalog/catalogBuilder.h"
#include "app/mainWindow.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogStore.h"
#include "catalog/store/programCatalogue.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"

#include <QObject>

#include <memory>

// The base of the query windows' tests: each case gets fresh settings, a
// scripted host and a new main window over a small empty catalogue, with
// placeholder records shown, and leaves nothing behind.
class QueryWindowTest : public QObject
{
protected:
    void openWindow()
    {
        removeSettingsFile();
        host = std::make_unique<ScriptedHost>();
        window = std::make_unique<StartedWindow>(catalogue);
        catalogBuilder::resetWithSmallCapacities();
        testSettings().hidePlaceholders.set(false);
    }
    void closeWindow()
    {
        window.reset();
        host.reset();
        clearDatabase(catalogue);
        testSettings().hidePlaceholders.set(false);
    }

    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<MainWindow> window;
};
