#pragma once

#include "catalog/options/typedOption.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The processor's thread count as Qt sees it, at least 1.
int idealThreadCount();
// Tests pretend a machine with this many threads; nullopt ends it.
void setIdealThreadCountOverride(std::optional<int> count);

// The options read at start and written by the options dialog, in this order.
inline OptionSet storedOptions;

// The memory spin boxes of the options dialog stop here.
constexpr quint32 capacityMax = quint32(std::numeric_limits<qint32>::max());

// Process-wide options, each named by its settings key: set, key, default and,
// for numbers, the lowest and highest value allowed: those the core reads. The
// appearance options live with the colours and fonts, in
// widgets/appearanceOptions.h, and those only the windows read in
// widgets/guiOptions.h.
inline Option<bool> Copy_across_subdirs{storedOptions, "Copy_across_subdirs", false};
inline Option<bool> NaturalSort{storedOptions, "NaturalSort", false};
inline Option<bool> Ignore_arc_ext{storedOptions, "Ignore_arc_ext", false};
inline Option<bool> Ignore_case_sort{storedOptions, "Ignore_case_sort", true};
inline Option<bool> Makebak{storedOptions, "Makebak", true};
inline Option<qint32> Max_threads{storedOptions, "Max_threads", idealThreadCount, 1, idealThreadCount};
// An increment of 0 would make a growth that adds no slot.
inline Option<quint32> Maxfiles_increment{storedOptions, "Maxfiles_increment", 100000, 1, capacityMax};
inline Option<quint32> Maxsubs_increment{storedOptions, "Maxsubs_increment", 10000, 1, capacityMax};
inline Option<quint32> Maxdisks_increment{storedOptions, "Maxdisks_increment", 1000, 1, capacityMax};
inline Option<quint32> Maxfiles_initial{storedOptions, "Maxfiles_initial", 500000, 0, capacityMax};
inline Option<quint32> Maxsubs_initial{storedOptions, "Maxsubs_initial", 50000, 0, capacityMax};
inline Option<quint32> Maxdisks_initial{storedOptions, "Maxdisks_initial", 5000, 0, capacityMax};

// The built-in default of every option of the set.
void setCoreOptionDefaults();
