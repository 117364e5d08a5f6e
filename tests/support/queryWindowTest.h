#pragma once

#include "builtCatalogue.h"
#include "../catalog/catalogBuilder.h"
#include "aloneWindows.h"
#include "app/mainWindow.h"
#include "app/startUp.h"
#include "document/catalogueDocument.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/store/catalogStore.h"
#include "catalog/store/programCatalogue.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"

#include <QObject>
#include <QtTest>

#include <memory>
#include <utility>

// The base of the query windows' tests: each case gets fresh settings, a
// scripted host and a small empty catalogue, with placeholder records shown,
// then either a new main window or the tool windows it tests alone over a
// document of their own, and leaves nothing behind.
class QueryWindowTest : public QObject
{
protected:
    void openWindow()
    {
        removeSettingsFile();
        host.reset(); // a host going uninstalls whichever host is in place
        host = std::make_unique<ScriptedHost>();
        aloneDocument.reset();
        window = std::make_unique<StartedWindow>(catalogue);
        catalogBuilder::resetWithSmallCapacities();
        testSettings().hidePlaceholders.set(false);
    }
    // The same start without a main window: the settings loaded as it loads them.
    void startAlone()
    {
        removeSettingsFile();
        host.reset();
        host = std::make_unique<ScriptedHost>();
        loadStartSettings(testSettings());
        catalogBuilder::resetWithSmallCapacities();
        aloneDocument = std::make_unique<BuiltDocument>(catalogue);
        testSettings().hidePlaceholders.set(false);
    }
    // The document the windows of the case work through.
    CatalogueDocument &document() { return window ? window->document() : *aloneDocument; }
    // Opens the records the case built in that document, as a catalogue file
    // is opened; the note of writing that file is not the case's.
    void openBuiltRecords()
    {
        const int before = host->messages.size();
        QVERIFY(openBuilt(document(), catalogue));
        host->messages.erase(host->messages.begin() + before, host->messages.end());
    }
    // Selects the records whose name matches `pattern`, in record order, as a
    // search in names does; with a selection mode, combined with the selection.
    void selectMatching(const QString &pattern, int selectionMode = 0)
    {
        document().query(textSearchProgram(pattern, true, false, selectionMode, false));
    }
    // Every record but those whose name matches `excluded`, by name backwards:
    // a selection out of record order, as a query and a sort leave it.
    QList<quint32> selectAllButBackwards(const QString &excluded)
    {
        document().showAll(false);
        document().query(textSearchProgram(excluded, true, false, ExcludeFromSelectionCode, false));
        SortProgram backwards;
        backwards.append(BaseNameKey, -1);
        document().sort(nullptr, backwards);
        return selection(document().catalogue());
    }
    // A tool window without its opener, gone at the end of the case at the latest.
    template <class Window, class... Arguments>
    Window *showAlone(Arguments &&...arguments)
    {
        return aloneWindows.show(new Window(std::forward<Arguments>(arguments)...));
    }
    void closeWindow()
    {
        aloneWindows.closeAll();
        window.reset();
        aloneDocument.reset();
        host.reset();
        clearDatabase(catalogue);
        testSettings().hidePlaceholders.set(false);
    }

    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<MainWindow> window;

private:
    AloneWindows aloneWindows;
    std::unique_ptr<CatalogueDocument> aloneDocument;
};
