#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus daemon of the test's own, with a session configuration and no
// services to start, that the program takes for the system bus for as long as
// this lives: tests never reach the machine's own.
class PrivateSystemBus
{
public:
    PrivateSystemBus();
    ~PrivateSystemBus();

    // Empty when no daemon could be started (dbus-daemon missing).
    QString address() const { return busAddress; }

private:
    QTemporaryDir folder;
    QProcess daemon;
    QString busAddress;
};
