#pragma once

#include "catalog/fileTypes/fileTypeTable.h"
#include "widgets/dialogFrame.h"

#include <QStringList>

#include <array>
#include <memory>

class QCheckBox;
class QGridLayout;
class QWidget;

namespace Ui {
class settingsDialog;
}

// The options window: edits the option values in memory; only "Save & Apply"
// stores them. Kept by its opener and shown again with fresh values.
class settingsDialog : public DialogFrame
{
    Q_OBJECT

public:
    // `redisplayPending` is the owner's flag of a redisplay still to come,
    // raised by the owner's own following of the options shown in its tables.
    settingsDialog(QWidget *parent, bool &redisplayPending);
    ~settingsDialog() override;

    Ui::settingsDialog *form() const { return ui.get(); }
    bool isRedisplayPending() const { return redisplayPending; }

    // Copies every control into its option and the extraction boxes into the
    // file-type table; what follows the options hears of the changes once.
    void applySettings();

    // Per file-type row: the members (or extract info) box, and for archives
    // and self-extracting programs the comment and member-comments boxes.
    using TypeBoxes = std::array<QCheckBox *, fileTypeCount>;
    TypeBoxes membersBoxes{};
    TypeBoxes commentBoxes{};
    TypeBoxes memberCommentsBoxes{};

signals:
    // The options in memory are to be stored.
    void signal_saveSettings();
    // The recent lists are to be cut to their counts.
    void signal_trimRecentLists();
    void signal_sortBenchRequested();

public slots:
    void slot_applyClicked();
    void slot_cancelClicked();
    void slot_saveClicked();
    void slot_sortBenchClicked();
    void slot_toggleArchMembers();
    void slot_toggleArchComments();
    void slot_toggleMemberComments();
    void slot_toggleSelfextracting();
    void slot_toggleSeComments();
    void slot_toggleSeMemberComments();
    void slot_toggleGraphics();
    void slot_toggleFont();
    void slot_toggleSound();
    void slot_toggleVideo();
    // Member comments only go with members.
    void slot_validateArchiveSettings();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showOptions();
    // False, after saying so, when the initial counts were raised beyond the
    // memory that is available.
    bool initialCountsFit();
    void styleTabPane();

    void buildExtractionTabs();
    void addTypeGridHeader(QGridLayout *grid, int category, int &row);
    void addTypeRow(QGridLayout *grid, int index, int &row);
    void addToggleRow(QGridLayout *grid, int category, int row);
    void installTypeGrid(QGridLayout *grid, int category, int row);
    void showExtractionOptions();
    void applyExtractionOptions() const;
    void toggleColumn(int category, const TypeBoxes &boxes);

    bool &redisplayPending;
    std::unique_ptr<Ui::settingsDialog> ui;
    QStringList unitTexts;
    bool boxesReady = false;
};
