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
// for numbers, the lowest and highest value allowed. The appearance options
// live with the colours and fonts, in widgets/appearanceOptions.h.
inline Option<bool> Always_diz_contents{storedOptions, "Always_diz_contents", false};
inline Option<bool> Copy_across_subdirs{storedOptions, "Copy_across_subdirs", false};
inline Option<bool> DateOnly{storedOptions, "DateOnly", false};
inline Option<bool> NaturalSort{storedOptions, "NaturalSort", false};
inline Option<bool> EjectAfterIndexing{storedOptions, "EjectAfterIndexing", true};
inline Option<bool> HelpMenuRight{storedOptions, "HelpMenuRight", false};
inline Option<bool> Ignore_arc_ext{storedOptions, "Ignore_arc_ext", false};
inline Option<bool> Ignore_case_sort{storedOptions, "Ignore_case_sort", true};
inline Option<bool> Index_hidden{storedOptions, "Index_hidden", false};
inline Option<bool> IndexTimeFiltering{storedOptions, "IndexTimeFiltering", false};
inline Option<bool> Makebak{storedOptions, "Makebak", true};
inline Option<bool> Query_extract{storedOptions, "Query_extract", false};
inline Option<bool> Skip_NTFS_mounted{storedOptions, "Skip_NTFS_mounted", true};
inline Option<bool> Store_arc_path{storedOptions, "Store_arc_path", false};
inline Option<bool> Store_relative_path{storedOptions, "Store_relative_path", false};
inline Option<bool> UseSystemScale{storedOptions, "UseSystemScale", true};
inline Option<qint32> Case_option_indexing{storedOptions, "Case_option_indexing", 0, 0, 2};
inline Option<qint32> disksize_unit{storedOptions, "disksize_unit", 0, 0, 2};
inline Option<qint32> Extract_diz{storedOptions, "Extract_diz", 2, 0, 2};
inline Option<qint32> Filesize_unit{storedOptions, "Filesize_unit", 0, 0, 2};
inline Option<qint32> Indent_members{storedOptions, "Indent_members", 5, 0, 99};
inline Option<qint32> NrecentDirs{storedOptions, "NrecentDirs", 4, 0, 10};
inline Option<qint32> NrecentFiles{storedOptions, "NrecentFiles", 4, 0, 10};
inline Option<qint32> Fade_time{storedOptions, "Fade_time", 2, 0, 99};
inline Option<qint32> Max_threads{storedOptions, "Max_threads", idealThreadCount, 1, idealThreadCount};
inline Option<qint32> ToolTipFontSize{storedOptions, "ToolTipFontSize", 15, 3, 99};
inline Option<qint32> StatusBarFontSize{storedOptions, "StatusBarFontSize", 15, 3, 99};
inline Option<quint32> Max_bunch{storedOptions, "Max_bunch", 100000, 1000, 1000000};
// An increment of 0 would make a growth that adds no slot.
inline Option<quint32> Maxfiles_increment{storedOptions, "Maxfiles_increment", 100000, 1, capacityMax};
inline Option<quint32> Maxsubs_increment{storedOptions, "Maxsubs_increment", 10000, 1, capacityMax};
inline Option<quint32> Maxdisks_increment{storedOptions, "Maxdisks_increment", 1000, 1, capacityMax};
inline Option<quint32> Maxfiles_initial{storedOptions, "Maxfiles_initial", 500000, 0, capacityMax};
inline Option<quint32> Maxsubs_initial{storedOptions, "Maxsubs_initial", 50000, 0, capacityMax};
inline Option<quint32> Maxdisks_initial{storedOptions, "Maxdisks_initial", 5000, 0, capacityMax};
inline Option<quint32> Next_serial_number{storedOptions, "Next_serial_number", 0};
inline Option<qint32> Max_category_length{storedOptions, "Max_category_length", 64, 0, 99};
inline Option<qint32> Max_comment_length{storedOptions, "Max_comment_length", 64, 0, 99};
inline Option<qint32> Max_extra_length{storedOptions, "Max_extra_length", 64, 0, 99};
inline Option<QString> Serialization_format{storedOptions, "Serialization_format", QString()};
inline Option<qint32> Extract_opt{storedOptions, "Extract_opt", 1, 0, 2};
// The two indexing drives, as mount points: this platform has no drive letters.
inline Option<QString> Indexing_drive[2] = {{storedOptions, "Indexing_drive[0]", QStringLiteral("/")},
                                           {storedOptions, "Indexing_drive[1]", QStringLiteral("/")}};

// The built-in default of every option above.
void setCoreOptionDefaults();
