#include "catalog/catalogHost.h"

#include "catalog/catalogStore.h"

#include <QDebug>

namespace {

class SilentHost final : public CatalogHost
{
public:
    void showMessage(QObject *, Icon, const QString &title, const QString &text) override
    {
        qInfo().noquote() << title << ":" << text;
    }
    int ask(QObject *, Icon, const QString &title, const QString &text, const QStringList &,
            int defaultButton) override
    {
        qInfo().noquote() << title << ":" << text;
        return defaultButton;
    }
    void showFadingNote(QObject *, const QString &title, const QString &text) override
    {
        qInfo().noquote() << title << ":" << text;
    }
    void modifiedChanged(bool) override {}
    void requestRedisplay(bool) override {}
    void setBusy(bool) override {}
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
    installedHost = host ? host : &silentHost;
}

void setModified(bool modified)
{
    databaseModified = modified;
    installedHost->modifiedChanged(modified);
}
