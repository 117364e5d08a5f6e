#pragma once

class QObject;

// Whether the receiver has this slot (a signature as made by SLOT()). Commands
// whose slot is not built yet are shown disabled instead of doing nothing.
bool hasSlot(const QObject *receiver, const char *slot);
