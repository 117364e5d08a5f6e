#pragma once

class QObject;
class QString;

// Whether `pattern` can be searched for; when it cannot (a "[" without its
// closing "]"), the user is warned over `asker` that nothing was searched.
bool searchStringAccepted(QObject *asker, const QString &pattern);
