/*
 * Here both queries are absent and Windows is never reported.
 */
#include "platform/visualStyle.h"

const VisualStyleQueries &visualStyleQueries()
{
    static const VisualStyleQueries none;
    return none;
}

bool isWindowsVistaOrLater()
{
    return false;
}
