#include "app/startUp.h"

#include "app/appSettings.h"
#include "app/settingsLoader.h"
#include "catalog/collators.h"
#include "catalog/pluralForms.h"

#include <QLocale>

void startUp(AppSettings &settings)
{
    installPluralForms();
    loadStartSettings(settings);
}

void loadStartSettings(AppSettings &settings)
{
    loadSettings(settings);
    settings.dateFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    setUpCollators();
}
