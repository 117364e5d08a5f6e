#include "app/appStyle.h"

#include "app/mainWindow.h"
#include "app/windowsModernStyle.h"
#include "catalog/optionValues.h"
#include "platform/platformStyle.h"
#include "widgets/appearanceOptions.h"

#include <QApplication>

void applyStyle(MainWindow &window)
{
    // The application owns the new style and deletes the one it replaces.
    if (UseModernStyle)
        QApplication::setStyle(new WindowsModernStyle);
    else
        QApplication::setStyle(createPlatformStyle(QStringLiteral("WindowsVista")));
    const QString borderColour = UseModernStyle ? QStringLiteral("#999999") : QStringLiteral("#BBBBBB");
    qApp->setStyleSheet(window.appStyleSheetTemplate.arg(borderColour).arg(ToolTipFontSize).arg(StatusBarFontSize));
}
