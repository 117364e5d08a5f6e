#include "app/appStyle.h"

#include "platform/platformStyle.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"

#include <QApplication>

void installAppStyle(const QString &styleSheetTemplate, DelegateStyles delegates)
{
    // The application owns the new style and deletes the one it replaces.
    if (UseModernStyle)
        QApplication::setStyle(new WindowsModernStyle(visualStyleQueries(), delegates));
    else
        QApplication::setStyle(createPlatformStyle(QStringLiteral("WindowsVista")));
    const QString borderColour = UseModernStyle ? QStringLiteral("#999999") : QStringLiteral("#BBBBBB");
    qApp->setStyleSheet(styleSheetTemplate.arg(borderColour).arg(ToolTipFontSize).arg(StatusBarFontSize));
}
