/*
 * Edits the four index-time filter lists and their four switches in a window that is not modal.
 * The constructor fills each box from its list, one entry per line. Each button sorts, clears or
 * browses into a box, or closes the window. Directory boxes show native separators while their
 * lists hold "/": showDirList converts on the way in and dirListOf on the way out. Both accept
 * buttons go through shownFilters, which sorts every box first so that what is emitted matches
 * what is shown. Only the saving path also stores the geometry and the settings.
 */
#include "indexingWindows/indexTimeFilter.h"

#include "ui_indexTimeFilter.h"

#include "indexingWindows/indexTimeFilters.h"
#include "indexing/startDirectory.h"

#include <QDir>
#include <QFileDialog>

namespace {

QStringList linesOf(const QPlainTextEdit *box)
{
    // Empty lines are dropped, so blank lines never become empty patterns, and an empty box gives
    // an empty list.
    return box->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Directory entries are typed with either separator; they are kept with "/",
// a leading one and, unless they end in a wildcard, a trailing one.
QStringList normalizedDirEntries(const QStringList &lines)
{
    QStringList entries;
    for (QString line : lines) {
        line.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // This is one left-to-right pass, so "a///b" becomes "a//b" rather than "a/b".
        line.replace(QStringLiteral("//"), QStringLiteral("/"));
        if (!line.startsWith(QLatin1Char('/')))
            line.prepend(QLatin1Char('/'));
        if (!line.endsWith(QLatin1Char('/')) && !line.endsWith(QLatin1Char('*')))
            line.append(QLatin1Char('/'));
        entries << line;
    }
    return entries;
}

QStringList sortedEntries(QStringList entries)
{
    // Comparison is case-sensitive by code unit, so "B" sorts before "a", and "A" and "a" are both
    // kept as separate entries.
    entries.sort(Qt::CaseSensitive);
    // After the sort, equal entries are neighbours; each value is kept once.
    entries.removeDuplicates();
    return entries;
}

// File-name patterns are left as typed: on this platform a backslash is part of a name.
void sortFileBox(QPlainTextEdit *box)
{
    box->setPlainText(sortedEntries(linesOf(box)).join(QLatin1Char('\n')));
}

void sortDirBox(QPlainTextEdit *box)
{
    // Normalizing before sorting makes differently typed spellings collapse: "x" and "\x\" both
    // become "/x/" and are kept once.
    const QStringList entries = sortedEntries(normalizedDirEntries(linesOf(box)));
    box->setPlainText(QDir::toNativeSeparators(entries.join(QLatin1Char('\n'))));
}

void showList(QPlainTextEdit *box, const QStringList &list)
{
    box->setPlainText(list.join(QLatin1Char('\n')));
}

void showDirList(QPlainTextEdit *box, const QStringList &list)
{
    box->setPlainText(QDir::toNativeSeparators(list.join(QLatin1Char('\n'))));
}

QStringList dirListOf(const QPlainTextEdit *box)
{
    // Only the separators change here; the leading and trailing slashes come from the sort that
    // shownFilters has just run.
    return linesOf(box).replaceInStrings(QStringLiteral("\\"), QStringLiteral("/"));
}

} // namespace

IndexTimeFilter::IndexTimeFilter(QWidget *parent, const QString &drive, const IndexTimeFilterLists &filters)
    : DialogFrame(parent, QStringLiteral("IndexFilterGeometry"), QPoint(0, 0),
                  {KeyAction::Ignore, KeyAction::Ignore, KeyAction::Ignore, false})
    , ui(std::make_unique<Ui::IndexTimeFilter>())
    , browsedDrive(drive)
{
    // The form's widgets exist only after setupUi, so every connect and fill below must follow it.
    ui->setupUi(this);
    restoreFrameGeometry();
    connect(ui->pushButton_sortall, &QPushButton::clicked, this, &IndexTimeFilter::slot_sortallClicked);
    connect(ui->pushButton_clear_dir_exclude, &QPushButton::clicked, this,
            &IndexTimeFilter::slot_clearDirExcludeClicked);
    connect(ui->pushButton_clear_dir_include, &QPushButton::clicked, this,
            &IndexTimeFilter::slot_clearDirIncludeClicked);
    connect(ui->pushButton_clear_file_exclude, &QPushButton::clicked, this,
            &IndexTimeFilter::slot_clearFileExcludeClicked);
    connect(ui->pushButton_clear_file_include, &QPushButton::clicked, this,
            &IndexTimeFilter::slot_clearFileIncludeClicked);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &IndexTimeFilter::slot_cancelClicked);
    connect(ui->pushButton_accept, &QPushButton::clicked, this, &IndexTimeFilter::slot_acceptClicked);
    connect(ui->pushButton_saveAndAccept, &QPushButton::clicked, this, &IndexTimeFilter::slot_saveAndAcceptClicked);
    connect(ui->pushButton_browse_dir_exclude, &QPushButton::clicked, this,
            &IndexTimeFilter::slot_buttonBrowseDirExcludeClicked);
    connect(ui->pushButton_browse_dir_include, &QPushButton::clicked, this,
            &IndexTimeFilter::slot_buttonBrowseDirIncludeClicked);
    // Switches and lists are independent: a list is shown and kept even while its switch is off.
    ui->checkBox_exclude_file->setChecked(filters.fileExclude);
    ui->checkBox_include_file->setChecked(filters.fileInclude);
    ui->checkBox_exclude_dir->setChecked(filters.dirExclude);
    ui->checkBox_include_dir->setChecked(filters.dirInclude);
    showList(ui->plainTextEdit_file_exclude, filters.excludeFiles);
    showList(ui->plainTextEdit_file_include, filters.includeFiles);
    showDirList(ui->plainTextEdit_dir_exclude, filters.excludeDirs);
    showDirList(ui->plainTextEdit_dir_include, filters.includeDirs);
    ui->plainTextEdit_file_exclude->setFocus();
}

IndexTimeFilter::~IndexTimeFilter() = default;

void IndexTimeFilter::slot_sortallClicked()
{
    sortFileBox(ui->plainTextEdit_file_exclude);
    sortFileBox(ui->plainTextEdit_file_include);
    sortDirBox(ui->plainTextEdit_dir_exclude);
    sortDirBox(ui->plainTextEdit_dir_include);
}

void IndexTimeFilter::slot_clearDirExcludeClicked()
{
    ui->plainTextEdit_dir_exclude->clear();
}

void IndexTimeFilter::slot_clearDirIncludeClicked()
{
    ui->plainTextEdit_dir_include->clear();
}

void IndexTimeFilter::slot_clearFileExcludeClicked()
{
    ui->plainTextEdit_file_exclude->clear();
}

void IndexTimeFilter::slot_clearFileIncludeClicked()
{
    ui->plainTextEdit_file_include->clear();
}

void IndexTimeFilter::slot_cancelClicked()
{
    close();
}

void IndexTimeFilter::slot_acceptClicked()
{
    // The receiver gets the lists before the window closes.
    emit signal_filtersAccepted(shownFilters());
    close();
}

void IndexTimeFilter::slot_saveAndAcceptClicked()
{
    const IndexTimeFilterLists filters = shownFilters();
    emit signal_filtersAccepted(filters);
    // Only this path stores the geometry, so after a plain Accept the next editor opens where the
    // last save left it.
    storeFrameGeometry();
    saveIndexTimeFilterSettings(filters);
    close();
}

void IndexTimeFilter::slot_buttonBrowseDirExcludeClicked()
{
    browseInto(ui->plainTextEdit_dir_exclude, tr("Directory to exclude"));
}

void IndexTimeFilter::slot_buttonBrowseDirIncludeClicked()
{
    browseInto(ui->plainTextEdit_dir_include, tr("Directory to include"));
}

// The chosen folder as a path on the drive being indexed; a folder elsewhere
// stays whole, and simply matches nothing there.
void IndexTimeFilter::browseInto(QPlainTextEdit *box, const QString &title)
{
    // The dialog starts at the filesystem root and uses Qt's own dialog, not the platform's.
    const QString directory = QFileDialog::getExistingDirectory(
        this, title, QStringLiteral("/"), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // An empty string means the dialog was cancelled, and the box is left untouched.
    if (directory.isEmpty())
        return;
    box->appendPlainText(pathOnDrive(browsedDrive, directory).value_or(directory));
    // Sorting at once means a folder browsed twice appears only once.
    sortDirBox(box);
}

IndexTimeFilterLists IndexTimeFilter::shownFilters()
{
    // This rewrites all four boxes in place, so sorting is visible to the user even if a later
    // step does not close the window.
    slot_sortallClicked();
    IndexTimeFilterLists filters;
    filters.dirExclude = ui->checkBox_exclude_dir->isChecked();
    filters.dirInclude = ui->checkBox_include_dir->isChecked();
    filters.fileExclude = ui->checkBox_exclude_file->isChecked();
    filters.fileInclude = ui->checkBox_include_file->isChecked();
    filters.excludeFiles = linesOf(ui->plainTextEdit_file_exclude);
    filters.includeFiles = linesOf(ui->plainTextEdit_file_include);
    filters.excludeDirs = dirListOf(ui->plainTextEdit_dir_exclude);
    filters.includeDirs = dirListOf(ui->plainTextEdit_dir_include);
    return filters;
}
