/*
 * Starts a private dbus-daemon that listens in a temporary folder, waits for it to print its
 * address, and publishes that address in an environment variable. The destructor withdraws the
 * variable and stops the daemon. On any failure the constructor returns early and leaves the
 * address empty.
 */
#include "privateSystemBus.h"

#include <QFile>

PrivateSystemBus::PrivateSystemBus()
{
    const QString config = folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    // Returning here leaves busAddress empty, which address() reports as no daemon.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:dir=%1</listen>\n"
                              "  <auth>EXTERNAL</auth>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                              "    <allow eavesdrop=\"true\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(folder.path())
                   .toUtf8());
    // Closing flushes the configuration to disk before the daemon reads it.
    file.close();
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address")});
    // The daemon prints its address once it listens.
    while (!daemon.canReadLine()) {
        // This waits with no timeout; if the process fails to start or ends, the call returns
        // false and the address stays empty.
        if (!daemon.waitForReadyRead(-1))
            return;
    }
    busAddress = QString::fromUtf8(daemon.readLine()).trimmed();
    qputenv("KESTRAVA_SYSTEM_BUS_ADDRESS", busAddress.toUtf8());
}

PrivateSystemBus::~PrivateSystemBus()
{
    qunsetenv("KESTRAVA_SYSTEM_BUS_ADDRESS");
    daemon.terminate();
    daemon.waitForFinished(5000);
}
