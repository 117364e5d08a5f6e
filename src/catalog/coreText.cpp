/*
 * Translates a text shown to the user through Qt's translation system, in one fixed context.
 */
#include "catalog/coreText.h"

#include <QCoreApplication>

QString coreText(const char *text)
{
    return QCoreApplication::translate("Kestrava", text);
}
