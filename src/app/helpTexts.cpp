#include "app/helpTexts.h"

#include "app/licenceList.h"
#include "buildVersions.h"
#include "catalog/catalogFile/programVersion.h"
#include "widgets/textViewer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

namespace {

const QString makersSite = QStringLiteral("https://www.brenmor.com/kestrava/");
const QString makersForum = QStringLiteral("https://www.brenmor.com/kestrava/forum/");

QString tr(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

textViewer *openViewer(QWidget *window, const QString &title)
{
    auto *viewer = new textViewer(title, window);
    viewer->show();
    return viewer;
}

} // namespace

QString gplTermsHtml()
{
    QFile terms(QStringLiteral(":/Texts/gpl-3.html"));
    return terms.open(QIODevice::ReadOnly) ? QString::fromUtf8(terms.readAll()) : QString();
}

QString aboutText()
{
    return tr("<p>Kestrava Disk Cataloger version %1.<br>(64-bit version for Linux)<br><br>%2<br><br>Built with %3 "
              "and the <a href=\"slotCaller:://QtAbout\">Qt toolkit</a> version %4.<br><br>Kestrava also uses:<ul>"
              "<li><a href=\"https://www.libarchive.org/\">libarchive</a> to list the members of 7z archives</li>"
              "<li><a href=\"https://mediaarea.net/MediaInfo\">MediaInfo</a> to describe FLAC and M4A sounds and "
              "the videos other than AVI, FLI and FLC</li>"
              "<li><a href=\"https://zlib.net/\">zlib</a> to check the headers of ARJ and RAR archives</li>"
              "<li><a href=\"https://www.qcustomplot.com/\">QCustomPlot</a> to draw the sort benchmark's chart</li>"
              "</ul>This build is made and installed from source with CMake on Debian.<br><br>"
              "Kestrava is free software under the <a href=\"slotCaller:://Gpl3\">GNU General Public License, "
              "version 3</a>.<br><br>Packages used by Kestrava have <a href=\"slotCaller:://OtherLicenses\">additional "
              "licenses</a>.<br><br>Visit <a href=\"%5\">%5</a> for news, updates, source code and discussion "
              "forum.</p>")
        .arg(QLatin1String(programVersion), tr("Copyright (C) Brenmor. All rights reserved."),
             QLatin1String(builtWithCompiler), QLatin1String(builtWithQt), makersSite);
}

textViewer *showGplText(QWidget *window)
{
    textViewer *viewer = openViewer(window, tr("Gnu Public License"));
    viewer->browser()->append(gplTermsHtml());
    scrollTextViewerToTop(viewer);
    return viewer;
}

textViewer *showOtherLicenses(QWidget *window)
{
    textViewer *viewer = openViewer(window, tr("Other licenses"));
    QTextBrowser *text = viewer->browser();
    text->document()->setDefaultStyleSheet(QStringLiteral("td {padding: 0px 15px;} h3 {text-align: left;}"));
    for (const QString &block : licenceListBlocks(licensedPackages()))
        text->append(block);
    scrollTextViewerToTop(viewer);
    return viewer;
}

textViewer *showWelcomeText(QWidget *window)
{
    textViewer *viewer = openViewer(window, tr("Welcome"));
    QTextBrowser *text = viewer->browser();
    text->append(
        tr("<p>Welcome to Kestrava. Here are a few tips to get you started:</p><ul>"
           "<li>Kestrava creates a memory-resident database of file information from a collection of disks. In "
           "ancient times, floppy disks were the thing most commonly indexed, but today burned CDs and DVDs, "
           "internal, external or network hard disks and memory keys are more likely targets.</li>"
           "<li>Perhaps the first thing you should do is set the main window size and position.  Dialogs and the "
           "main window will remember size and position unless they are closed with the \"X\" in the upper right "
           "hand corner.</li>"
           "<li>Kestrava can extract information from various file types which will appear in either the Comments "
           "or Extra Info fields. You can also edit this information or assign Categories; just double-click on the "
           "field to be edited. Extracting info from files will increase the indexing time required. When "
           "reindexing a disk, previously extracted information can be preserved or discarded.</li>"
           "<li>A log window is opened during indexing to show errors and warnings. When extracting information "
           "from files, it's not uncommon to see files that are not the type expected based on their extension, "
           "and Kestrava may fail to recognize some valid files. Kestrava is very picky about the tags in mp3 files "
           "while players will usually ignore any errors. Feel free to ignore any errors seen in the log, or you "
           "can save it if you want to go back and examine the files that triggered messages.</li>"
           "<li>Many items in settings will show pop-up help if you hover the mouse over them.</li>"
           "<li>If the number of files selected for display is large, the display may be split up into pages. The "
           "number of files per page is configurable up to one million. There are some technical reasons why the "
           "number can't be arbitrarily large, and in any case, if you're scrolling through this many files "
           "looking for something, you should be doing a query instead.</li>"
           "<li>Kestrava philosophy for queries is that simple is best. Complex queries are done by repeated "
           "queries adding to or selecting from the previous results.</li>"
           "<li>Sorts are \"stable\". For example, this means that if you sort by time stamp and then again by file "
           "name, times will still be in order for duplicate file names.</li>"
           "<li>Keeping the database in memory is good for performance, but not so good if you manage to crash the "
           "program before the database is saved. Kestrava is pretty robust against errors during indexing, but "
           "saving the database occasionally is recommended.</li>"
           "<li>This tips screen will only be shown automatically the first time you run Kestrava. It's available "
           "on the help menu if you want to display it again.</li>"
           "<li>This tips screen is a new feature so there's not much here yet. Want to suggest more tips? Leave "
           "suggestions at our <a href=\"%1\">online forum</a>.</li></ul>")
            .arg(makersForum));
    // The tips stand apart.
    QTextCursor cursor(text->document());
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setProperty(QTextFormat::BlockBottomMargin, 10.0);
        cursor.setBlockFormat(format);
    }
    scrollTextViewerToTop(viewer);
    return viewer;
}
