// The six tabs of per-type extraction choices, built from the file-type table.

#include "options/settingsDialog.h"

#include "catalog/fileTypes/extractionFlags.h"
#include "ui_settingsDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Only archive and self-extracting types get the two comment columns; the other four categories
// show one box per type.
bool hasThreeBoxes(int category)
{
    return category == ArchiveCategory || category == SelfExtractingCategory;
}

// A three-pixel line. When not sunken it stays an empty spacer of the same height, so rows keep
// the same spacing across columns.
QLabel *separator(bool sunken)
{
    auto *line = new QLabel;
    line->setFixedHeight(3);
    if (sunken)
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    return line;
}

// An empty three-pixel label that fills a cell where a type has no comment boxes.
QLabel *filler()
{
    auto *label = new QLabel;
    label->setFixedHeight(3);
    return label;
}

// A widget centred between two empty labels, as one cell.
QWidget *centred(QWidget *widget)
{
    // The empty labels on each side share the spare width, which keeps the fixed-size widget in
    // the middle of its grid cell.
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel);
    row->addWidget(widget);
    row->addWidget(new QLabel);
    return cell;
}

QCheckBox *typeBox(bool on, bool enabled)
{
    auto *box = new QCheckBox;
    // A fixed size stops the box from stretching across its cell. A disabled box still shows its
    // stored state.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->setChecked(on);
    box->setEnabled(enabled);
    return box;
}

} // namespace

void settingsDialog::buildExtractionTabs()
{
    // Value-initialised, so every grid starts null and every row count starts at 0 before the
    // header pass fills them.
    std::array<QGridLayout *, FileTypeCategoryCount> grids{};
    std::array<int, FileTypeCategoryCount> rows{};
    for (int category = 0; category < FileTypeCategoryCount; ++category) {
        grids[category] = new QGridLayout;
        addTypeGridHeader(grids[category], category, rows[category]);
    }
    // Rows are placed by each type's category, so types of one category need not be adjacent in
    // fileFormats; within a tab they keep table order.
    for (int i = 0; i < fileTypeCount; ++i) {
        const int category = fileFormats[i].category;
        addTypeRow(grids[category], i, rows[category]);
    }
    for (int category = 0; category < FileTypeCategoryCount; ++category) {
        // The post-increment passes the current row and then advances it, so installTypeGrid
        // receives the row below the toggle buttons for its spacer.
        addToggleRow(grids[category], category, rows[category]++);
        installTypeGrid(grids[category], category, rows[category]);
    }
}

void settingsDialog::addTypeGridHeader(QGridLayout *grid, int category, int &row)
{
    QStringList headings;
    // Other categories get two empty headings, so every header still fills four cells.
    if (category == ArchiveCategory)
        headings = QStringList{tr("Extension"), tr("Members"), tr("Archive\ncomment"), tr("Member\ncomments")};
    else if (category == SelfExtractingCategory)
        headings = QStringList{tr("Compression\nmethod"), tr("Members"), tr("File\ncomment"), tr("Member\ncomments")};
    else
        headings = QStringList{tr("Extension"), tr("Extract info"), QString(), QString()};
    for (int column = 0; column < headings.size(); ++column) {
        auto *label = new QLabel(headings[column]);
        // The first column stays left-aligned above the type names, while the check-box columns
        // are centred.
        if (column > 0)
            label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, row, column);
    }
    ++row;
}

void settingsDialog::addTypeRow(QGridLayout *grid, int index, int &row)
{
    const FileFormat &format = fileFormats[index];
    const int flags = userExtractionFlags()[size_t(index)];
    const bool threeBoxes = hasThreeBoxes(format.category);
    // A line after the heading and after every second type.
    if (row % 3 == 1) {
        // Three-box rows get one sunken line across all four columns. Other rows get a line only
        // under their two used columns and a blank spacer beside it.
        grid->addWidget(separator(true), row, 0, 1, threeBoxes ? 4 : 2);
        if (!threeBoxes)
            grid->addWidget(separator(false), row, 2, 1, 2);
        ++row;
    }
    auto *label = new QLabel(fileTypeLabel(index));
    const QString description = fileTypeDescription(index);
    if (!description.isEmpty())
        label->setToolTip(description);
    grid->addWidget(label, row, 0);
    // The members box is always enabled. Each comment box is enabled only if the format's
    // supported mask has that flag.
    membersBoxes[index] = typeBox(flags & ExtractMembers, true);
    grid->addWidget(centred(membersBoxes[index]), row, 1);
    if (threeBoxes) {
        commentBoxes[index] = typeBox(flags & ExtractComment, format.supported & ExtractComment);
        memberCommentsBoxes[index] = typeBox(flags & ExtractMemberComments, format.supported & ExtractMemberComments);
        grid->addWidget(centred(commentBoxes[index]), row, 2);
        grid->addWidget(centred(memberCommentsBoxes[index]), row, 3);
        // Only these two columns trigger validation, which unchecks member comments whenever
        // members is off.
        connect(membersBoxes[index], &QCheckBox::toggled, this, &settingsDialog::slot_validateArchiveSettings);
        connect(memberCommentsBoxes[index], &QCheckBox::toggled, this,
                &settingsDialog::slot_validateArchiveSettings);
    } else {
        // This branch creates no comment boxes for the type; the methods below test commentBoxes
        // entries before using them.
        grid->addWidget(filler(), row, 2);
        grid->addWidget(filler(), row, 3);
    }
    ++row;
}

void settingsDialog::addToggleRow(QGridLayout *grid, int category, int row)
{
    using Slot = void (settingsDialog::*)();
    struct Toggles
    {
        Slot members;
        Slot comments;
        Slot memberComments;
    };
    // Rows are picked by category number, so their order must follow the category constants. A
    // null slot marks a column that category lacks.
    static const Toggles toggles[FileTypeCategoryCount] = {
        {&settingsDialog::slot_toggleArchMembers, &settingsDialog::slot_toggleArchComments,
         &settingsDialog::slot_toggleMemberComments},
        {&settingsDialog::slot_toggleGraphics, nullptr, nullptr},
        {&settingsDialog::slot_toggleSelfextracting, &settingsDialog::slot_toggleSeComments,
         &settingsDialog::slot_toggleSeMemberComments},
        {&settingsDialog::slot_toggleFont, nullptr, nullptr},
        {&settingsDialog::slot_toggleSound, nullptr, nullptr},
        {&settingsDialog::slot_toggleVideo, nullptr, nullptr},
    };
    const Toggles &chosen = toggles[category];
    // Each of the three buttons puts its ampersand on a different letter, so each gets its own
    // accelerator.
    const std::pair<QString, Slot> buttons[] = {
        {tr("&Toggle"), chosen.members}, {tr("T&oggle"), chosen.comments}, {tr("To&ggle"), chosen.memberComments}};
    grid->addWidget(new QLabel, row, 0);
    for (int column = 1; column <= 3; ++column) {
        const auto &[text, slot] = buttons[column - 1];
        // Categories without comment columns get empty labels in columns 2 and 3.
        if (!slot) {
            grid->addWidget(new QLabel, row, column);
            continue;
        }
        auto *button = new QPushButton(text);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, slot);
        grid->addWidget(centred(button), row, column);
    }
}

void settingsDialog::installTypeGrid(QGridLayout *grid, int category, int row)
{
    struct Place
    {
        QWidget *tab;
        const char *title;
    };
    const Place places[FileTypeCategoryCount] = {
        {ui->tab_archives, QT_TR_NOOP("Options for extracting information from archive files")},
        {ui->tab_graphics, QT_TR_NOOP("Options for extracting information from graphics files")},
        {ui->tab_self_extracting, QT_TR_NOOP("Options for extracting information from self-extracting files")},
        {ui->tab_fonts, QT_TR_NOOP("Options for extracting information from font files")},
        {ui->tab_sounds, QT_TR_NOOP("Options for extracting information from sound files")},
        {ui->tab_video, QT_TR_NOOP("Options for extracting information from video files")},
    };
    // A tall spacer whose vertical policy is Maximum sits under the last row, taking spare height
    // so the rows stay at the top of the group box.
    grid->addItem(new QSpacerItem(0, 1000, QSizePolicy::Minimum, QSizePolicy::Maximum), row, 0);
    // QT_TR_NOOP only marks the titles for translation; tr() translates them here at run time.
    auto *group = new QGroupBox(tr(places[category].title));
    group->setLayout(grid);
    // The new layout becomes the tab's own, and a widget takes only one layout, so each tab may be
    // installed only once.
    auto *tabLayout = new QVBoxLayout(places[category].tab);
    tabLayout->addWidget(group);
}

void settingsDialog::showExtractionOptions()
{
    // Refreshes every box from the shared flags table. The validation that follows unchecks member
    // comments wherever members is off.
    for (int i = 0; i < fileTypeCount; ++i) {
        const int options = userExtractionFlags()[size_t(i)];
        membersBoxes[i]->setChecked(options & ExtractMembers);
        if (commentBoxes[i]) {
            commentBoxes[i]->setChecked(options & ExtractComment);
            memberCommentsBoxes[i]->setChecked(options & ExtractMemberComments);
        }
    }
    slot_validateArchiveSettings();
}

void settingsDialog::applyExtractionOptions() const
{
    for (int i = 0; i < fileTypeCount; ++i) {
        int options = membersBoxes[i]->isChecked() ? ExtractMembers : 0;
        if (commentBoxes[i]) {
            if (commentBoxes[i]->isChecked())
                options |= ExtractComment;
            // Member comments are stored only together with members, so the table never holds
            // member comments without members.
            if (memberCommentsBoxes[i]->isChecked() && membersBoxes[i]->isChecked())
                options |= ExtractMemberComments;
        }
        // Overwrites each type's whole entry, so any bits other than these three flags are
        // dropped.
        userExtractionFlags()[size_t(i)] = options;
    }
}

void settingsDialog::slot_validateArchiveSettings()
{
    // Returns early until boxesReady is set, so the loop below does not touch the box arrays
    // before they are filled.
    if (!boxesReady)
        return;
    for (int i = 0; i < fileTypeCount; ++i) {
        if (memberCommentsBoxes[i] && !membersBoxes[i]->isChecked())
            memberCommentsBoxes[i]->setChecked(false);
    }
}

void settingsDialog::toggleColumn(int category, const TypeBoxes &boxes)
{
    // Archive and self-extracting columns skip what the type cannot do.
    const bool enabledOnly = hasThreeBoxes(category);
    // The first eligible box sets the direction, and every eligible box takes the opposite of its
    // state. Example: if the first box is checked, every box in the column, checked or not,
    // becomes unchecked.
    std::optional<bool> state;
    for (int i = 0; i < fileTypeCount; ++i) {
        QCheckBox *box = boxes[i];
        // Skipped here: other categories, types with no box in this column, and in the three-box
        // grids, boxes disabled because the format lacks that item.
        if (fileFormats[i].category != category || !box || (enabledOnly && !box->isEnabled()))
            continue;
        if (!state)
            state = !box->isChecked();
        box->setChecked(*state);
    }
}

void settingsDialog::slot_toggleArchMembers()
{
    toggleColumn(ArchiveCategory, membersBoxes);
}

void settingsDialog::slot_toggleArchComments()
{
    toggleColumn(ArchiveCategory, commentBoxes);
}

void settingsDialog::slot_toggleMemberComments()
{
    // Checking this column fires validation through each box's toggled signal, which at once
    // unchecks member comments for types whose members box is off.
    toggleColumn(ArchiveCategory, memberCommentsBoxes);
}

void settingsDialog::slot_toggleSelfextracting()
{
    toggleColumn(SelfExtractingCategory, membersBoxes);
}

void settingsDialog::slot_toggleSeComments()
{
    toggleColumn(SelfExtractingCategory, commentBoxes);
}

void settingsDialog::slot_toggleSeMemberComments()
{
    toggleColumn(SelfExtractingCategory, memberCommentsBoxes);
}

void settingsDialog::slot_toggleGraphics()
{
    // Graphics, font, sound and video have only the members column, so they have no comment
    // toggles.
    toggleColumn(GraphicsCategory, membersBoxes);
}

void settingsDialog::slot_toggleFont()
{
    toggleColumn(FontCategory, membersBoxes);
}

void settingsDialog::slot_toggleSound()
{
    toggleColumn(SoundCategory, membersBoxes);
}

void settingsDialog::slot_toggleVideo()
{
    toggleColumn(VideoCategory, membersBoxes);
}
