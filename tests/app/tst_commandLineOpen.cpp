// Opening a catalogue named on the command line, as main() does. The arguments
// come from the application object, so this test builds its own: the program, a first path
// that must be passed over, and a relative path to a real catalogue.

#include "../catalog/catalogBuilder.h"
#include "app/mainWindow.h"
#include "app/startUp.h"
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/text/pluralForms.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "widgets/pinMenuItem.h"
#include "widgets/settingsStore.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString folder;  // absolute
QString written; // absolute path of the catalogue
const char relativeArgument[] = "disks/catalogue.dir";

} // namespace

class tst_CommandLineOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensTheLastArgument();
};

void tst_CommandLineOpen::initTestCase()
{
    QVERIFY(settingsArePrivate());
    QVERIFY(!written.isEmpty());
    QCOMPARE(QCoreApplication::arguments().size(), 3);
}

void tst_CommandLineOpen::opensTheLastArgument()
{
    ScriptedHost &host = static_cast<ScriptedHost &>(catalogHost());
    host.messages.clear();
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    window.show();
    openCatalogueArgument(window, QCoreApplication::arguments());
    // The file opens once the event loop runs, so that the window is up and painted while it loads.
    QCOMPARE(shown.volumeCount, 0u);
    QTRY_COMPARE(shown.volumeCount, 1u);

    // The first path names no file: opening it would have given an error.
    QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
    QCOMPARE(window.document().name(), QLatin1String(relativeArgument));
    QCOMPARE(shown.volumeCount, 1u);
    QCOMPARE(shown.volumeRecords[0].name, QStringLiteral("Command line"));
    QCOMPARE(shown.realFileCount, 2u);
    QCOMPARE(shown.selectionCount, shown.fileRecordCount);
    QVERIFY(!shown.databaseModified);

    QCOMPARE(stateLabel(window)->text(), QStringLiteral("Ready"));
    QCOMPARE(databaseNameLabel(window)->text(), QStringLiteral("  %1  ").arg(QLatin1String(relativeArgument)));
    QCOMPARE(databaseCountsLabel(window)->text(), QStringLiteral("  2 files, 0 directories, 1 disk  "));
    QCOMPARE(selectionCountsLabel(window)->text(),
             QStringLiteral("  %1 items selected, 1-%1 displayed  ").arg(shown.fileRecordCount));
    QVERIFY(window.menus().query->menuAction()->isEnabled());

    // The recent lists hold the absolute file and its folder.
    QCOMPARE(window.recentMenus().files().size(), 1);
    QCOMPARE(window.recentMenus().files().at(0), written);
    QCOMPARE(window.recentMenus().directories().size(), 1);
    QCOMPARE(window.recentMenus().directories().at(0), folder + QStringLiteral("/disks"));
    QCOMPARE(window.recentMenus().rows(RecentMenus::FilesMenu)[0]->text(), written);
    QVERIFY(window.recentMenus().rows(RecentMenus::FilesMenu)[0]->isVisible());
    QVERIFY(!window.recentMenus().rows(RecentMenus::FilesMenu)[1]->isVisible());
}

int main(int argc, char *argv[])
{
    ScriptedHost host;
    removeSettingsFile();
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("disks")))
        return 2;
    folder = QDir(dir.path()).canonicalPath();

    // The catalogue is written before any application object exists.
    catalogBuilder::resetWithSmallCapacities();
    catalogBuilder::start(16, 4, 2);
    catalogBuilder::beginVolume(QStringLiteral("Command line"));
    catalogBuilder::addFile(QStringLiteral("a.txt"));
    catalogBuilder::addFile(QStringLiteral("b.txt"));
    catalogBuilder::endVolume();
    QString path = folder + QLatin1Char('/') + QLatin1String(relativeArgument);
    if (!writeCatalog(catalogue, nullptr, path))
        return 2;
    written = path;
    clearDatabase(catalogue);
    setModified(catalogue, false);
    if (!QDir::setCurrent(folder))
        return 2;

    QByteArray program(argc > 0 ? argv[0] : "tst_commandLineOpen");
    QByteArray missing = QFile::encodeName(folder + QStringLiteral("/missing.dir"));
    QByteArray relative(relativeArgument);
    int appArgc = 3;
    char *appArgv[] = {program.data(), missing.data(), relative.data(), nullptr};
    QApplication app(appArgc, appArgv);
    Q_INIT_RESOURCE(resources);
    if (!installPluralForms())
        return 2;

    tst_CommandLineOpen tests;
    char *testArgv[] = {program.data(), nullptr};
    return QTest::qExec(&tests, 1, testArgv);
}

#include "tst_commandLineOpen.moc"
