#include "app/appStyle.h"

#include "platform/platformStyle.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"

#include <QApplication>

namespace {

const char appStyleSheet[] =
    "QGroupBox{border: 1px solid %1;margin-top: 2ex; padding-top: 2ex;}"
    "QGroupBox::title{margin: 0 5 0 5 px;subcontrol-origin: margin;subcontrol-position: top left;position: "
    "relative;left: 5px;}"
    "QTableView::item:focus{background-color: transparent; border: 1px solid #000000;}"
    "QColorDialog{background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0 #9ebef5, stop: 1.0 #a3c2fa);}"
    "QMainWindow{background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0 #9ebef5, stop: 1.0 #a3c2fa);}"
    "QInputDialog{background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0 #9ebef5, stop: 1.0 #a3c2fa);}"
    "QMessageBox{background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0 #9ebef5, stop: 1.0 #a3c2fa);}"
    "QMenuBar{background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0 #9ebef5, stop: 1.0 #a3c2fa);}"
    "QStatusBar::item{border: 0px;}"
    "QStatusBar QLabel{background: white;margin-left: 2px; margin-right: 2px;font: %3px;}"
    "QToolTip{font-size: %2px;}";

} // namespace

QString appStyleSheetTemplate()
{
    return QLatin1String(appStyleSheet);
}

void installAppStyle(DelegateStyles delegates)
{
    // The application owns the new style and deletes the one it replaces.
    if (UseModernStyle)
        QApplication::setStyle(new WindowsModernStyle(visualStyleQueries(), delegates));
    else
        QApplication::setStyle(createPlatformStyle(QStringLiteral("WindowsVista")));
    const QString borderColour = UseModernStyle ? QStringLiteral("#999999") : QStringLiteral("#BBBBBB");
    qApp->setStyleSheet(appStyleSheetTemplate().arg(borderColour).arg(ToolTipFontSize).arg(StatusBarFontSize));
}
