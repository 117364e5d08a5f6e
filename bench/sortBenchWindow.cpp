// Runs the sort benchmark window over a generated catalogue and prints its
// table of times; with --stay the window stays open afterwards (to look at
// the chart on a real display).
//
//   bench_sort_window [records] [--stay]
//
// Default: 1,000,000 records. Runs offscreen unless QT_QPA_PLATFORM or
// DISPLAY says otherwise, with settings in a scratch folder.

#include "app/appSettings.h"
#include "app/mainWindow.h"
#include "app/startUp.h"
#include "benchArguments.h"
#include "dialogs/sortBenchDialog.h"
#include "generatedCatalogue.h"
#include "ui_sortBenchDialog.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes settings: keep them away from the user's own.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path()));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool stay = arguments.removeAll(QStringLiteral("--stay")) > 0;
    const quint32 records = numberArgument(arguments, 1, 1000000);
    // The main window opens a catalogue named on the command line: it gets none.
    int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    Q_INIT_RESOURCE(resources);

    AppSettings settings;
    loadStartSettings(settings);
    MainWindow window(settings);
    QTemporaryDir catalogueFolder;
    if (!openGenerated(window.document(), records, catalogueFolder.path()))
        return 1;
    const Catalogue &catalogue = window.document().catalogue();
    window.show();
    // The main window stands in for the options window that owns the benchmark.
    sortBenchDialog *bench = window.openSortBench(&window);
    if (!bench)
        return 1;

    QTextStream out(stdout);
    out << "records " << catalogue.fileRecordCount << ", threads 1.." << bench->testedThreads() << '\n';
    QTimer::singleShot(0, bench, [&] {
        bench->form()->toolButton_start->click();
        const QTableWidget *table = bench->form()->tableWidget;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem *heading = table->verticalHeaderItem(row);
            out << (heading ? heading->text() : QString::number(row + 1)) << ':';
            for (int column = 0; column < table->columnCount(); ++column)
                out << ' ' << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("-"));
            out << '\n';
        }
        out << "finished" << Qt::endl;
        if (!stay)
            application.quit();
    });
    return application.exec();
}
