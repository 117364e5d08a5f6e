#pragma once

#include "catalog/options/optionValues.h"

// Options only the windows read, in the same set as the core's: they load and
// save with them, under the same keys and group.

// The main window, its tables and messages.
inline Option<bool> DateOnly{storedOptions, "DateOnly", false};
inline Option<bool> HelpMenuRight{storedOptions, "HelpMenuRight", false};
inline Option<bool> UseSystemScale{storedOptions, "UseSystemScale", true};
inline Option<qint32> disksize_unit{storedOptions, "disksize_unit", 0, 0, 2};
inline Option<qint32> Filesize_unit{storedOptions, "Filesize_unit", 0, 0, 2};
inline Option<qint32> Indent_members{storedOptions, "Indent_members", 5, 0, 99};
inline Option<qint32> NrecentDirs{storedOptions, "NrecentDirs", 4, 0, 10};
inline Option<qint32> NrecentFiles{storedOptions, "NrecentFiles", 4, 0, 10};
inline Option<qint32> Fade_time{storedOptions, "Fade_time", 2, 0, 99};
inline Option<qint32> ToolTipFontSize{storedOptions, "ToolTipFontSize", 15, 3, 99};
inline Option<qint32> StatusBarFontSize{storedOptions, "StatusBarFontSize", 15, 3, 99};
inline Option<quint32> Max_bunch{storedOptions, "Max_bunch", 100000, 1000, 1000000};
inline Option<qint32> Max_category_length{storedOptions, "Max_category_length", 64, 0, 99};

// The indexing window's own.
inline Option<bool> EjectAfterIndexing{storedOptions, "EjectAfterIndexing", true};
inline Option<bool> IndexTimeFiltering{storedOptions, "IndexTimeFiltering", false};
inline Option<bool> Store_relative_path{storedOptions, "Store_relative_path", false};
inline Option<quint32> Next_serial_number{storedOptions, "Next_serial_number", 0};
inline Option<QString> Serialization_format{storedOptions, "Serialization_format", QString()};
inline Option<qint32> Extract_opt{storedOptions, "Extract_opt", 1, 0, 2};
// The two indexing drives, as mount points: this platform has no drive letters.
inline Option<QString> Indexing_drive[2] = {{storedOptions, "Indexing_drive[0]", QStringLiteral("/")},
                                           {storedOptions, "Indexing_drive[1]", QStringLiteral("/")}};

// What the indexing window hands the walk and the readers in each disk's request.
inline Option<bool> Index_hidden{storedOptions, "Index_hidden", false};
inline Option<bool> Skip_NTFS_mounted{storedOptions, "Skip_NTFS_mounted", true};
inline Option<bool> Always_diz_contents{storedOptions, "Always_diz_contents", false};
inline Option<bool> Query_extract{storedOptions, "Query_extract", false};
inline Option<bool> Store_arc_path{storedOptions, "Store_arc_path", false};
inline Option<qint32> Case_option_indexing{storedOptions, "Case_option_indexing", 0, 0, 2};
inline Option<qint32> Extract_diz{storedOptions, "Extract_diz", 2, 0, 2};
inline Option<qint32> Max_comment_length{storedOptions, "Max_comment_length", 64, 0, 99};
inline Option<qint32> Max_extra_length{storedOptions, "Max_extra_length", 64, 0, 99};
