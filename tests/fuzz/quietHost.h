#pragma once

#include "catalog/catalogHost.h"

// Answers every question with the first button (merge, overwrite, use 1) and says nothing.
class QuietHost : public CatalogHost
{
public:
    void showMessage(QObject *, Icon, const QString &, const QString &) override {}
    int ask(QObject *, Icon, const QString &, const QString &, const QString &, const QStringList &, int, int) override
    {
        return 0;
    }
    void showFadingNote(QObject *, const QString &, const QString &) override {}
};
