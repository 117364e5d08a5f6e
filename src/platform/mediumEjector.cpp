/*
 * Hands out the ejector in use: one that a test installed, or else a LinuxEjector built on first
 * use.
 */
#include "platform/mediumEjector.h"

#include "platform/linuxEjector.h"
#include "platform/toolRun.h"
#include "platform/udisks.h"

namespace {

MediumEjector *installed = nullptr;

} // namespace

MediumEjector &mediumEjector()
{
    if (installed)
        return *installed;
    static LinuxEjector realEjector(EjectChannels{udisksBus, runTool, ejectTimeLimit});
    return realEjector;
}

void setMediumEjector(MediumEjector *ejector)
{
    // Passing null goes back to the real ejector.
    installed = ejector;
}
