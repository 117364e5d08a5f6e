// Starts the main window with a catalogue file, as the program starts with
// one on its command line, and times it until the window has shown the
// catalogue; then loads the same file alone, so that what the window adds to
// the load shows.
//
//   bench_open <catalogue.dir>
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise, with settings in a
// scratch folder.

#include "app/appSettings.h"
#include "app/mainWindow.h"
#include "app/startUp.h"
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/store/catalogStore.h"
#include "catalog/store/programCatalogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes settings: keep them away from the user's own.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path()));
    QApplication application(argc, argv);
    QTextStream out(stdout);
    if (application.arguments().size() < 2) {
        out << "usage: bench_open <catalogue.dir>\n";
        return 2;
    }
    const QString path = application.arguments().last();

    quint32 records = 0;
    qint64 shown = 0;
    {
        // Opened as the program opens the file named last on its command line.
        AppSettings settings;
        startUp(settings);
        MainWindow window(settings);
        window.show();
        openCatalogueArgument(window, application.arguments());
        QApplication::processEvents();
        // Shown now; the window gives the catalogue back as it closes, untimed.
        shown = sinceStart.elapsed();
        records = window.document().catalogue().fileRecordCount;
    }
    if (records == 0) {
        out << "cannot open " << path << '\n';
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    if (!readCatalog(catalogue, nullptr, path)) {
        out << "cannot load " << path << '\n';
        return 1;
    }
    const qint64 loading = timer.elapsed();

    out << "records " << records << '\n'
        << "catalogue shown " << shown << " ms from start; the load alone takes " << loading
        << " ms: the window shows it " << shown - loading << " ms after the load (program start included)\n";
    return 0;
}
