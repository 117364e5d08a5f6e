/*
 * Holds the process-wide host that catalogue code reports through. Until setCatalogHost installs
 * another, a silent host writes each message to the info log and answers every question with its
 * escape button, as if the user had closed the box.
 */
#include "catalog/catalogHost.h"


#include <QDebug>

namespace {

class SilentHost final : public CatalogHost
{
public:
    void showMessage(QObject *, Icon, const QString &title, const QString &text) override
    {
        qInfo().noquote() << title << ":" << text;
    }
    int ask(QObject *, Icon, const QString &title, const QString &text, const QString &informativeText,
            const QStringList &, int, int escapeButton) override
    {
        qInfo().noquote() << title << ":" << text << informativeText;
        return escapeButton;
    }
    void showFadingNote(QObject *, const QString &title, const QString &text) override
    {
        qInfo().noquote() << title << ":" << text;
    }
};

SilentHost silentHost;
CatalogHost *installedHost = &silentHost;

} // namespace

CatalogHost &catalogHost()
{
    return *installedHost;
}

void setCatalogHost(CatalogHost *host)
{
    // A null host puts the silent one back, so catalogHost() always has an object to return.
    installedHost = host ? host : &silentHost;
}
