// Times the main window's redisplay and a page flip over a generated catalogue,
// for a page size and a table design of one or four rows per record.
//
//   bench_display [records] [records per page] [design rows]
//
// Defaults: 2,000,000 records, 100,000 per page, 1 design row. Runs offscreen
// unless QT_QPA_PLATFORM says otherwise, with settings in a scratch folder.

#include "app/appSettings.h"
#include "app/catalogueTableView.h"
#include "app/mainWindow.h"
#include "app/startUp.h"
#include "benchArguments.h"
#include "generatedCatalogue.h"
#include "widgets/guiOptions.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Four rows per record: the fields stacked in pairs.
void useFourRowDesign(TableDesignSetting &design)
{
    const int places[DisplayFieldCount][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0},
                                              {2, 1}, {3, 0}, {3, 1}, {0, 2}, {1, 2}};
    DesignFields fields = design.value().fields();
    for (int field = 0; field < DisplayFieldCount; ++field) {
        TableDesignField &entry = fields[size_t(field)];
        entry.row = places[field][0];
        entry.column = places[field][1];
        entry.height = 1;
        entry.width = 1;
        entry.enabled = true;
    }
    design.set(design.value().withPlacesOf(fields));
}

// Runs the step and lets the window lay out and paint what it shows.
qint64 timed(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QApplication::processEvents();
    return timer.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes settings: keep them away from the user's own.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path()));
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const quint32 records = numberArgument(arguments, 1, 2000000);
    const quint32 pageSize = numberArgument(arguments, 2, 100000);
    const quint32 rows = numberArgument(arguments, 3, 1);

    AppSettings settings;
    loadStartSettings(settings);
    if (rows > 1)
        useFourRowDesign(settings.tableDesign);
    MainWindow window(settings);
    Max_bunch = pageSize;
    QTemporaryDir catalogueFolder;
    {
        // Opened untold, so that the first display timed below is the table's
        // first, as when it shows a catalogue just opened.
        const QSignalBlocker untold(window.document());
        if (!openGenerated(window.document(), records, catalogueFolder.path()))
            return 1;
    }
    const Catalogue &catalogue = window.document().catalogue();
    CatalogueTableView &table = *window.findChild<CatalogueTableView *>();
    table.setHeaders(false);

    QTextStream out(stdout);
    out << "records " << catalogue.fileRecordCount << ", page " << Max_bunch << ", design rows " << settings.tableDesign.value().rows() << '\n';
    out << "first display: " << timed([&] { window.slot_updateDisplay(true); }) << " ms\n";
    out << "redisplay:     " << timed([&] { window.slot_updateDisplay(false); }) << " ms\n";
    out << "next page:     " << timed([&] { table.navigation().next->trigger(); }) << " ms\n";
    out << "last page:     " << timed([&] { table.navigation().last->trigger(); }) << " ms\n";
    out << "peak memory:   " << peakResidentBytes() / (1024 * 1024) << " MiB\n";
    return 0;
}
