// The Help menu's texts: the About box and its links, the GPL terms, the
// licence list, the welcome text shown once, and the text viewer's stored
// font and place.

#include "../catalog/catalogBuilder.h"
#include "app/helpTexts.h"
#include "app/licenceList.h"
#include "app/mainWindow.h"
#include "catalog/store/programCatalogue.h"
#include "modalWatcher.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "widgets/appearanceOptions.h"
#include "widgets/settingsStore.h"
#include "widgets/textViewer.h"

#include <QDesktopServices>
#include <QFontDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

namespace {

// The words of a text, markup and entities gone.
QStringList wordsOf(QString text)
{
    // Tags become a space rather than vanishing, so words on either side of a tag stay apart. For
    // example, "<h4>17.</h4>Terms" becomes " 17.  Terms", which splits into "17." and "Terms".
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    // Entities are decoded only after the tags are gone, so an escaped "&lt;" cannot start a false
    // tag that the pattern above would swallow.
    text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    // "&amp;" is decoded after "&lt;" and "&gt;", so an escaped "&amp;lt;" ends as the text "&lt;"
    // rather than "<". Each entity is decoded exactly once.
    text.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&quot;"), QLatin1String("\""));
    // Splitting on runs of white space, with empty parts skipped, makes line breaks, indentation
    // and the extra spaces left by removed tags irrelevant. Only the order of the words is
    // compared.
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Returns the text viewers anywhere below the window, since findChildren searches recursively. The
// list is empty when none is open, and the tests use its size to tell whether a command opened
// one.
QList<textViewer *> openViewers(const QWidget &window)
{
    return window.findChildren<textViewer *>();
}

} // namespace

class tst_HelpTexts : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test. Nothing may proceed unless the settings are a private copy, and
    // the resource named resources must be registered before any help text is shown.
    void initTestCase()
    {
        QVERIFY(settingsArePrivate());
        Q_INIT_RESOURCE(resources);
    }
    // Stored settings are removed and the shared catalogue is reset before the window is made,
    // because the window reads both as it starts.
    void init()
    {
        removeSettingsFile();
        catalogBuilder::resetWithSmallCapacities();
        window = std::make_unique<StartedWindow>(catalogue);
    }
    // Destroying the window also destroys any viewer parented to it, so openViewers starts from
    // zero in the next test.
    void cleanup() { window.reset(); }

    // The terms, word for word, as the system's own copy has them.
    void gplTermsAreTheLicence()
    {
        // Compares against the copy installed with the system; the test is skipped where that file
        // is absent.
        QFile system(QStringLiteral("/usr/share/common-licenses/GPL-3"));
        if (!system.open(QIODevice::ReadOnly))
            QSKIP("the system's GPL-3 text is not installed (base-files)");
        QString terms = QString::fromUtf8(system.readAll());
        const QString end = QStringLiteral("END OF TERMS AND CONDITIONS");
        // Keeps the text up to and including the end phrase, so whatever follows it in the
        // system's file is left out of the comparison.
        terms.truncate(terms.indexOf(end) + end.size());
        // Escaping the plain text turns <, >, & and " into entities, which wordsOf decodes again.
        // Both sides therefore reduce to the same kind of word list, and the markup and line
        // breaks of the HTML version do not count.
        QCOMPARE(wordsOf(gplTermsHtml()), wordsOf(terms.toHtmlEscaped()));
        // wordsOf drops tags, so the anchor of section 17 and its heading markup are checked here
        // on their own.
        QVERIFY(gplTermsHtml().contains(QLatin1String("<h4><a name=\"section17\"></a>17. Interpretation of Sections 15 "
                                                      "and 16.</h4>")));
    }

    void licenceListNamesThisBuildsLibraries()
    {
        const QList<LicensedPackage> packages = licensedPackages();
        QStringList names;
        for (const LicensedPackage &package : packages) {
            names << package.name;
            QVERIFY2(!package.version.isEmpty(), qPrintable(package.name));
            QVERIFY2(package.homePage.startsWith(QLatin1String("https://")), qPrintable(package.name));
            QVERIFY2(!package.licence.isEmpty(), qPrintable(package.name));
        }
        // The order is fixed as well as the names.
        QCOMPARE(names, (QStringList{QStringLiteral("Qt"), QStringLiteral("ICU"), QStringLiteral("libarchive"),
                                     QStringLiteral("MediaInfoLib"), QStringLiteral("ZenLib"), QStringLiteral("zlib"),
                                     QStringLiteral("QCustomPlot"), QStringLiteral("OpenSSL")}));
        // The first package's version must equal the Qt version the program runs with, which ties
        // Qt to the first place.
        QCOMPARE(packages.first().version, QString::fromLatin1(qVersion()));
        const QStringList blocks = licenceListBlocks(packages);
        // The separators stand only between packages, so there is one fewer than there are
        // packages. For eight packages that is seven, with none after the last.
        QCOMPARE(blocks.count(QStringLiteral("<hr><p>")), packages.size() - 1);
        QVERIFY(blocks.first().contains(QLatin1String("Licenses for packages used by Kestrava")));
        QVERIFY(blocks.last() != QLatin1String("<hr><p>"));
    }

    void linksOfTheInternalScheme_data()
    {
        QTest::addColumn<QString>("link");
        // The rows below use an empty title to mean that no viewer is expected to open.
        QTest::addColumn<QString>("title"); // empty: nothing opens
        QTest::newRow("licences") << "slotCaller:://OtherLicenses" << "Other licenses";
        QTest::newRow("GPL") << "slotCaller:://Gpl3" << "Gnu Public License";
        QTest::newRow("other path") << "slotCaller:://Nothing" << "";
        // Paths are matched with their case: "gpl3" opens nothing, although "Gpl3" opens the GPL
        // text.
        QTest::newRow("case of the path") << "slotCaller:://gpl3" << "";
    }
    void linksOfTheInternalScheme()
    {
        QFETCH(QString, link);
        QFETCH(QString, title);
        // openUrl succeeds for every path of this scheme, including ones that open nothing, so
        // whether a viewer came is checked separately below.
        QVERIFY(QDesktopServices::openUrl(QUrl(link)));
        const QList<textViewer *> viewers = openViewers(*window);
        // The viewer is counted straight after openUrl, with no events processed, so it must be
        // made synchronously.
        QCOMPARE(viewers.size(), title.isEmpty() ? 0 : 1);
        if (title.isEmpty())
            return;
        textViewer *viewer = viewers.first();
        QCOMPARE(viewer->windowTitle(), title);
        QCOMPARE(viewer->windowModality(), Qt::WindowModal);
        QVERIFY(viewer->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!viewer->browser()->toPlainText().isEmpty());
        // Scrolled to the start.
        QCOMPARE(viewer->browser()->textCursor().position(), 0);
    }

    void aboutBox()
    {
        QString title, text, informative;
        // The watcher runs this callback while slot_about is blocked in the modal box. The texts
        // are copied out because the box is gone once the call returns, and a failed QVERIFY here
        // leaves only the lambda.
        ModalWatcher watcher([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            informative = box->informativeText();
            QVERIFY(!box->iconPixmap().isNull());
        });
        QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_about"));
        // Without this check, a box that never appeared would leave every string empty, and the
        // failures below would not say why.
        QVERIFY(watcher.seen);
        QCOMPARE(title, QStringLiteral("About Menu"));
        QCOMPARE(text, QStringLiteral("<h3>About Kestrava</h3>"));
        QVERIFY(informative.contains(QLatin1String("Kestrava Disk Cataloger version 9.3.")));
        QVERIFY(informative.contains(QLatin1String("(64-bit version for Linux)")));
        // All three internal links of the scheme must appear in the informative text: the Qt about
        // box, the licence list and the GPL text.
        for (const char *link : {"slotCaller:://QtAbout", "slotCaller:://OtherLicenses", "slotCaller:://Gpl3"})
            QVERIFY2(informative.contains(QLatin1String(link)), link);
        QVERIFY(!informative.contains(QLatin1String("Windows")));
        // Each library is named with what it does here: none of them reads images.
        for (const char *use : {"libarchive</a> to list the members of 7z archives",
                                "MediaInfo</a> to describe FLAC and M4A sounds and the videos other than AVI, FLI "
                                "and FLC",
                                "zlib</a> to check the headers of ARJ and RAR archives",
                                "QCustomPlot</a> to draw the sort benchmark's chart"})
            QVERIFY2(informative.contains(QLatin1String(use)), use);
        QVERIFY(!informative.contains(QLatin1String("images")));
    }

    // The welcome text opens once, on the first start.
    void welcomeShownOnce()
    {
        window->showWelcomeOnFirstStart();
        QList<textViewer *> viewers = openViewers(*window);
        QCOMPARE(viewers.size(), 1);
        textViewer *viewer = viewers.first();
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Welcome"));
        QTextDocument *document = viewer->browser()->document();
        int items = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // Every block, list item or not, must carry a 10-point bottom margin.
            QCOMPARE(block.blockFormat().bottomMargin(), 10.0);
            items += block.textList() ? 1 : 0;
        }
        // Counts the blocks that belong to a list, one per tip.
        QCOMPARE(items, 11);
        const QString tips = document->toPlainText();
        QVERIFY(tips.contains(QLatin1String("Kestrava philosophy for queries is that simple is best.")));
        QVERIFY(tips.contains(QLatin1String("saving the database occasionally is recommended.")));
        // Showing the text is what sets the stored flag, which a later start reads.
        QVERIFY(ScopedSettings(SettingsScope::Application).value(QStringLiteral("welcomeShown")).toBool());
        delete viewer;

        // The next start shows nothing; the menu shows it at any time.
        window = std::make_unique<StartedWindow>(catalogue);
        window->showWelcomeOnFirstStart();
        QVERIFY(openViewers(*window).isEmpty());
        // The menu command opens the text whatever the flag says.
        QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_welcome"));
        QCOMPARE(openViewers(*window).size(), 1);
    }

    // Only Close stores the font and place; a viewer off the screen comes back onto it.
    void viewerSettings_data()
    {
        // Each row closes the viewer differently: by its Close button or through close(), as the
        // window frame would.
        QTest::addColumn<bool>("byCloseButton");
        QTest::newRow("Close") << true;
        QTest::newRow("frame") << false;
    }
    void viewerSettings()
    {
        QFETCH(bool, byCloseButton);
        textViewer *viewer = showWelcomeText(window.get());
        QFont chosen(QStringLiteral("DejaVu Serif"), 17);
        // Answers the font dialog that slot_fontClicked opens modally, so the font takes effect
        // without user input.
        ModalWatcher pick([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFontDialog *>(modal);
            QVERIFY(dialog);
            dialog->setCurrentFont(chosen);
            dialog->accept();
        });
        QVERIFY(QMetaObject::invokeMethod(viewer, "slot_fontClicked"));
        QCOMPARE(viewer->browser()->font().pointSize(), 17);
        // Moves the viewer far off every screen, so that a position stored on closing lies off
        // screen.
        viewer->move(-5000, -5000);
        if (byCloseButton)
            QVERIFY(QMetaObject::invokeMethod(viewer, "slot_closeClicked"));
        else
            viewer->close();
        // QTRY_VERIFY is used because the viewer deletes itself on close only once pending events
        // are processed.
        QTRY_VERIFY(openViewers(*window).isEmpty());

        textViewer *next = showGplText(window.get());
        // Closing by the frame stored no font, so the next viewer comes up at 10 points.
        QCOMPARE(next->browser()->font().pointSize(), byCloseButton ? 17 : 10);
        const QRect screen = next->screen()->availableGeometry();
        // Even with the stored position off screen, the new viewer's frame must overlap the
        // available screen area.
        QVERIFY(screen.intersects(next->frameGeometry()));
        // The position key is written only when the viewer is closed with its Close button.
        QCOMPARE(ScopedSettings(SettingsScope::Geometry).contains(QStringLiteral("TvGeometryPos")), byCloseButton);
    }

private:
    // A member, so the scripted host lives across every test of the class.
    ScriptedHost host;
    // Replaced in init and cleared in cleanup, so each test gets a window of its own.
    std::unique_ptr<MainWindow> window;
};

QTEST_MAIN(tst_HelpTexts)
#include "tst_helpTexts.moc"
