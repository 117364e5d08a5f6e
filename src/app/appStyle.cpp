/*
 * Builds the application style sheet and installs it with either the modern style or the platform
 * Vista style. The sheet's border colour and font sizes are filled in at install time.
 */
#include "app/appStyle.h"

#include "platform/platformStyle.h"
#include "widgets/appearanceOptions.h"
#include "widgets/backgroundGradient.h"
#include "widgets/guiOptions.h"

#include <QApplication>

namespace {

const char groupBoxSheet[] =
    "QGroupBox{border: 1px solid %1;margin-top: 2ex; padding-top: 2ex;}"
    "QGroupBox::title{margin: 0 5 0 5 px;subcontrol-origin: margin;subcontrol-position: top left;position: "
    "relative;left: 5px;}"
    "QTableView::item:focus{background-color: transparent; border: 1px solid #000000;}";

const char statusBarSheet[] =
    "QStatusBar::item{border: 0px;}"
    "QStatusBar QLabel{background: white;margin-left: 2px; margin-right: 2px;font: %3px;}"
    "QToolTip{font-size: %2px;}";

} // namespace

QString appStyleSheetTemplate()
{
    QString sheet = QLatin1String(groupBoxSheet);
    // These top-level windows and bars are painted with the shared background gradient.
    for (const char *painted : {"QColorDialog", "QMainWindow", "QInputDialog", "QMessageBox", "QMenuBar"})
        sheet += QLatin1String(painted) + QLatin1String("{background: ") + QLatin1String(backgroundGradient)
                 + QLatin1String(";}");
    return sheet + QLatin1String(statusBarSheet);
}

void installAppStyle(DelegateStyles delegates)
{
    // The application owns the new style and deletes the one it replaces.
    if (UseModernStyle)
        QApplication::setStyle(new WindowsModernStyle(visualStyleQueries(), delegates));
    else
        QApplication::setStyle(createPlatformStyle(QStringLiteral("WindowsVista")));
    const QString borderColour = UseModernStyle ? QStringLiteral("#999999") : QStringLiteral("#BBBBBB");
    // QString::arg fills the lowest-numbered placeholder on each call, so the three calls fill %1,
    // %2 and %3 in turn, even though %3 comes before %2 in the status bar text.
    qApp->setStyleSheet(appStyleSheetTemplate().arg(borderColour).arg(ToolTipFontSize).arg(StatusBarFontSize));
}
