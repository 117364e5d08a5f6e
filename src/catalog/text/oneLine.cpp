/*
 * Replaces C0 control characters and DEL with spaces, returning the caller's text unchanged when
 * there are none.
 */
#include "catalog/text/oneLine.h"

#include <algorithm>

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

} // namespace

QString oneLine(QString text)
{
    // Most texts have nothing to change: they are not copied.
    const QChar *begin = text.constData();
    const QChar *first = std::find_if(begin, begin + text.size(), isControl);
    if (first == begin + text.size())
        return text;
    const int from = int(first - begin);
    // Detaches only here. The loop resumes at the first control found, since nothing before it
    // changes.
    QChar *data = text.data();
    for (int i = from; i < text.size(); ++i) {
        if (isControl(data[i]))
            data[i] = QLatin1Char(' ');
    }
    return text;
}
