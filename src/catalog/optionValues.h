#pragma once

#include <QString>
#include <QtGlobal>

// Process-wide option values that need no GUI types, each named by its
// settings key. Colours and fonts live with the shell's appearance options.
extern bool Always_diz_contents;
extern bool Copy_across_subdirs;
extern bool DateOnly;
extern bool NaturalSort;
extern bool EjectAfterIndexing;
extern bool HelpMenuRight;
extern bool Ignore_arc_ext;
extern bool Ignore_case_sort;
extern bool Index_hidden;
extern bool IndexTimeFiltering;
extern bool Makebak;
extern bool Query_extract;
extern bool Skip_NTFS_mounted;
extern bool Store_arc_path;
extern bool Store_relative_path;
extern bool UseSystemScale;
extern char Indexing_drive_letter[2];
extern qint32 Case_option_indexing;
extern qint32 disksize_unit;
extern qint32 Extract_diz;
extern qint32 Filesize_unit;
extern qint32 Indent_members;
extern qint32 NrecentDirs;
extern qint32 NrecentFiles;
extern qint32 Fade_time;
extern qint32 Max_threads;
extern qint32 ToolTipFontSize;
extern qint32 StatusBarFontSize;
extern quint32 Max_bunch;
extern quint32 Maxfiles_increment;
extern quint32 Maxsubs_increment;
extern quint32 Maxdisks_increment;
extern quint32 Maxfiles_initial;
extern quint32 Maxsubs_initial;
extern quint32 Maxdisks_initial;
extern quint32 Next_serial_number;
extern qint32 Max_category_length;
extern qint32 Max_comment_length;
extern qint32 Max_extra_length;
extern QString Serialization_format;
extern qint32 Extract_opt;
// The two indexing drives as mount points; beside the drive letters, which this platform has not.
extern QString Indexing_drive[2];

// File-table and volume-list appearance values without GUI types.
extern bool FileUseAltColors;
extern bool UseModernStyle;
extern qint32 File_row_height;
extern bool VolUseAltColors;
extern qint32 Vol_row_height;
extern bool Msglog_linewrap;

// Run-time values that live beside the options but are never stored.
extern bool messageLogOpen;
extern qint32 volumeLabelMode; // 0 true label, 1 prompt, 2 generate
extern bool indexingInProgress;
extern bool hideVolSubdirRecords; // selections leave out volume and directory placeholders
extern QString indexStartDir;     // the indexing window's start directory, for the rest of the run

// The built-in default of every value above.
void setCoreOptionDefaults();

// Keeps every value within what its control in the options dialog allows.
void clampOptionValues();

// The processor's thread count as Qt sees it, at least 1.
int idealThreadCount();
