#pragma once

#include "platform/availableMemory.h"
#include "scriptedHost.h"

// While it lives, memory enough for the fresh catalogue of a run and not for
// growing it; the boxes shown are kept.
struct NoRoomToGrow
{
    NoRoomToGrow() { setAvailableMemoryOverride(5000); }
    ~NoRoomToGrow() { setAvailableMemoryOverride(std::nullopt); }
    // The text of the box an archive lister shows when the catalogue cannot take another member.
    QString lastBox() const { return host.messages.isEmpty() ? QString() : host.messages.last().text; }

    ScriptedHost host;
};
