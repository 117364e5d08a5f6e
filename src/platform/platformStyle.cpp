/*
 * Creates the named Qt style, or Fusion when the factory knows no such name.
 */
#include "platform/platformStyle.h"

#include <QStyle>
#include <QStyleFactory>

QStyle *createPlatformStyle(const QString &name)
{
    if (QStyle *style = QStyleFactory::create(name))
        return style;
    return QStyleFactory::create(QStringLiteral("Fusion"));
}
