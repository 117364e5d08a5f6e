#include "catalog/text/pluralForms.h"

#include <QCoreApplication>
#include <QTranslator>

bool installPluralForms()
{
    // The resource lives in a static library: nothing else would pull it in.
    Q_INIT_RESOURCE(translations);
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral(":/translations/kestrava_en.qm"))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    qWarning("The English plural forms could not be loaded: counts of one read as plurals.");
    return false;
}
