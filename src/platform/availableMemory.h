#pragma once

#include <QtGlobal>

#include <optional>

// Linux rarely refuses an allocation; it kills the process later instead. Large
// growths ask first whether the memory is there, so running out is reported
// and the old arrays stay usable; growths of a few megabytes do not ask,
// except on a machine the tests pretend.
bool memoryAvailableFor(quint64 bytes);

// Bytes the kernel reports as available for new allocations.
quint64 availableMemoryBytes();

// Tests pretend a machine with this much available memory; nullopt ends it.
void setAvailableMemoryOverride(std::optional<quint64> bytes);
