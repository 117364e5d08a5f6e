#pragma once

#include "app/appSettings.h"
#include "app/catalogueTableView.h"
#include "app/mainWindow.h"
#include "app/startUp.h"
#include "builtCatalogue.h"
#include "windowParts.h"
#include "widgets/balanceColumns.h"

#include <QTimer>

// The settings of a test's windows, as main() owns them: they outlive every window.
inline AppSettings &testSettings()
{
    static AppSettings settings;
    return settings;
}

// The main window as the program starts it: the start settings loaded from
// the test's settings file, then the window over them, opening the records
// the test built as a catalogue named on the command line is opened (`built`
// is empty then). A `dateFormat` given replaces the system's, so that shown
// dates are known.
class StartedWindow : public MainWindow
{
public:
    explicit StartedWindow(Catalogue &built, const QString &dateFormat = QString())
        : MainWindow(loaded(testSettings(), dateFormat))
    {
        openBuilt(document(), built);
    }

private:
    static AppSettings &loaded(AppSettings &settings, const QString &dateFormat)
    {
        loadStartSettings(settings);
        // Never stored: each start has placeholders shown.
        settings.hidePlaceholders.set(false);
        if (!dateFormat.isEmpty())
            settings.dateFormat = dateFormat;
        return settings;
    }
};

// Whether the window's resize debounce has run out and the column balancing
// it asked for has been done: the table's widths then stay as they are.
inline bool columnsSettled(const MainWindow &window)
{
    const auto *debounce = window.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    return !debounce->isActive() && fileTable(window).columnBalancer().balanced;
}
