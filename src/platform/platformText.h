#pragma once

#include <QCoreApplication>
#include <QString>

// A text the platform services show the user; the core's context, so the
// translations stay where they are.
inline QString platformText(const char *text)
{
    return QCoreApplication::translate("Kestrava", text);
}
