#include "catalog/optionValues.h"

#include <QThread>

#include <algorithm>

bool Always_diz_contents;
bool Copy_across_subdirs;
bool DateOnly;
bool NaturalSort;
bool EjectAfterIndexing;
bool HelpMenuRight;
bool Ignore_arc_ext;
bool Ignore_case_sort;
bool Index_hidden;
bool IndexTimeFiltering;
bool Makebak;
bool Query_extract;
bool Skip_NTFS_mounted;
bool Store_arc_path;
bool Store_relative_path;
bool UseSystemScale;
char Indexing_drive_letter[2];
qint32 Case_option_indexing;
qint32 disksize_unit;
qint32 Extract_diz;
qint32 Filesize_unit;
qint32 Indent_members;
qint32 NrecentDirs;
qint32 NrecentFiles;
qint32 Fade_time;
qint32 Max_threads;
qint32 ToolTipFontSize;
qint32 StatusBarFontSize;
quint32 Max_bunch;
quint32 Maxfiles_increment;
quint32 Maxsubs_increment;
quint32 Maxdisks_increment;
quint32 Maxfiles_initial;
quint32 Maxsubs_initial;
quint32 Maxdisks_initial;
quint32 Next_serial_number;
qint32 Max_category_length;
qint32 Max_comment_length;
qint32 Max_extra_length;
QString Serialization_format;
qint32 Extract_opt;
QString Indexing_drive[2];

bool FileUseAltColors;
bool UseModernStyle;
qint32 File_row_height;
bool VolUseAltColors;
qint32 Vol_row_height;
bool Msglog_linewrap;

bool messageLogOpen;
qint32 volumeLabelMode;
bool indexingInProgress;
bool hideVolSubdirRecords;
QString indexStartDir;

int idealThreadCount()
{
    return std::max(1, QThread::idealThreadCount());
}

void setCoreOptionDefaults()
{
    Always_diz_contents = false;
    Copy_across_subdirs = false;
    DateOnly = false;
    NaturalSort = false;
    EjectAfterIndexing = true;
    HelpMenuRight = false;
    Ignore_arc_ext = false;
    Ignore_case_sort = true;
    Index_hidden = false;
    IndexTimeFiltering = false;
    Makebak = true;
    Query_extract = false;
    Skip_NTFS_mounted = true;
    Store_arc_path = false;
    Store_relative_path = false;
    UseSystemScale = true;
    Indexing_drive_letter[0] = 'A';
    Indexing_drive_letter[1] = 'B';
    Case_option_indexing = 0;
    disksize_unit = 0;
    Extract_diz = 2;
    Filesize_unit = 0;
    Indent_members = 5;
    NrecentDirs = 4;
    NrecentFiles = 4;
    Fade_time = 2;
    Max_threads = idealThreadCount();
    ToolTipFontSize = 15;
    StatusBarFontSize = 15;
    Max_bunch = 100000;
    Maxfiles_increment = 100000;
    Maxsubs_increment = 10000;
    Maxdisks_increment = 1000;
    Maxfiles_initial = 500000;
    Maxsubs_initial = 50000;
    Maxdisks_initial = 5000;
    Next_serial_number = 0;
    Max_category_length = 64;
    Max_comment_length = 64;
    Max_extra_length = 64;
    Serialization_format.clear();
    Extract_opt = 1;
    Indexing_drive[0] = Indexing_drive[1] = QStringLiteral("/");

    FileUseAltColors = true;
    UseModernStyle = true;
    File_row_height = 25;
    VolUseAltColors = true;
    Vol_row_height = 25;
    Msglog_linewrap = true;

    messageLogOpen = false;
    volumeLabelMode = 0;
    indexingInProgress = false;
    hideVolSubdirRecords = false;
}

namespace {

template <typename T>
void clampTo(T &value, T low, T high)
{
    value = std::clamp(value, low, high);
}

} // namespace

void clampOptionValues()
{
    const quint32 memoryMax = 2147483647u;
    clampTo(Case_option_indexing, 0, 2);
    clampTo(disksize_unit, 0, 2);
    clampTo(Extract_diz, 0, 2);
    clampTo(Filesize_unit, 0, 2);
    clampTo(Indent_members, 0, 99);
    clampTo(NrecentDirs, 0, 10);
    clampTo(NrecentFiles, 0, 10);
    clampTo(Fade_time, 0, 99);
    clampTo(Max_threads, 1, idealThreadCount());
    clampTo(ToolTipFontSize, 3, 99);
    clampTo(StatusBarFontSize, 3, 99);
    clampTo(Max_bunch, 1000u, 1000000u);
    // An increment of 0 would make a growth that adds no slot.
    clampTo(Maxfiles_increment, 1u, memoryMax);
    clampTo(Maxsubs_increment, 1u, memoryMax);
    clampTo(Maxdisks_increment, 1u, memoryMax);
    clampTo(Maxfiles_initial, 0u, memoryMax);
    clampTo(Maxsubs_initial, 0u, memoryMax);
    clampTo(Maxdisks_initial, 0u, memoryMax);
    clampTo(Max_category_length, 0, 99);
    clampTo(Max_comment_length, 0, 99);
    clampTo(Max_extra_length, 0, 99);
    clampTo(Extract_opt, 0, 2);
    clampTo(File_row_height, 5, 99);
}
