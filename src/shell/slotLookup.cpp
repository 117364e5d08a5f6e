#include "shell/slotLookup.h"

#include <QMetaObject>
#include <QObject>

bool hasSlot(const QObject *receiver, const char *slot)
{
    // SIGNAL() and SLOT() put a one-character code before the signature.
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    return receiver->metaObject()->indexOfSlot(signature.constData()) >= 0;
}
