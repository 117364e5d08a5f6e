// The table both the menu bar and the tool bar are built from.

#include "app/commands.h"

#include "app/mainWindow.h"

#include <QApplication>

#include <iterator>

namespace {

constexpr Command allQueries[] = {Command::SimpleQuery,  Command::ArchivesQueries, Command::FiletypeQueries,
                                  Command::NamesQueries, Command::RangeQueries,    Command::SpecialQueries};
constexpr Command allSorts[] = {Command::SimpleSorts, Command::CustomSorts};

#define TEXT(text) QT_TRANSLATE_NOOP("MainWindow", text)

} // namespace

const CommandEntry &commandEntry(Command id)
{
    static constexpr CommandEntry table[] = {
        {Command::Open, "slot_openClicked", TEXT("&Open"), TEXT("Open database"), nullptr, false, Queued::OnToolBar,
         [](MainWindow &w) { w.slot_openClicked(); }},
        {Command::Close, "slot_closeDbClicked", TEXT("&Close"), TEXT("Close database"), nullptr, false,
         Queued::OnToolBar, [](MainWindow &w) { w.slot_closeDbClicked(); }},
        {Command::Save, "slot_saveClicked", TEXT("&Save"), TEXT("Save database"), nullptr, false, Queued::OnToolBar,
         [](MainWindow &w) { w.slot_saveClicked(); }},
        {Command::CsvExport, "slot_csvExportClicked", TEXT("Cs&v export"), TEXT("Csv export"), nullptr, false,
         Queued::OnToolBar, nullptr},
        {Command::NamesToClipboard, "slot_filenameClipboardClicked",
         TEXT("File names (possibly unicode) to clip&board"), TEXT("File names (possibly unicode) to clipboard"),
         nullptr, false, Queued::Always, nullptr},
        {Command::Exit, "slot_closeClicked", TEXT("E&xit"), TEXT("Exit"), ":/Images/exit.png", false, Queued::Never,
         [](MainWindow &w) { w.slot_closeClicked(); }, nullptr, 0,
         TEXT("<html><head/><body><p>Any settings changes made from top-level menus will be saved.</p></body></html>")},
        {Command::Settings, "slot_settingsClicked", TEXT("S&ettings"), TEXT("Settings"), ":/Images/settings.png", false,
         Queued::Never, nullptr},
        {Command::TableDesigner, "slot_pushButtonDesignClicked", TEXT("Table &design"), TEXT("Table design"),
         ":/Images/picnictable.png", false, Queued::Never, nullptr},
        {Command::Font, "slot_pickFont", TEXT("F&ont"), TEXT("Select font"), ":/Images/fontcombobox.png", false,
         Queued::Never, nullptr},
        {Command::AltColors, "slot_altColorsToggled", TEXT("&Use alternate row colors"),
         TEXT("Use alternate row colors"), nullptr, false, Queued::Never, nullptr, nullptr, 0, nullptr, true, nullptr,
         true},
        {Command::FirstRowColor, "slot_evenColorClicked", TEXT("&First row color"), TEXT("First row color"), nullptr,
         false, Queued::Never, nullptr},
        {Command::AltRowColor, "slot_oddColorClicked", TEXT("&Alternate row color"), TEXT("Alternate row color"),
         nullptr, false, Queued::Never, nullptr},
        {Command::GridColor, "slot_GridColorClicked", TEXT("&Gridcolor"), TEXT("&Gridcolor"), nullptr, false,
         Queued::Never, nullptr},
        {Command::DefaultSkin, "slot_skinToggled", TEXT("&Default skin"), TEXT("Default skin"), nullptr, false,
         Queued::Never, nullptr, nullptr, 0, nullptr, true, nullptr, true},
        {Command::WindowsSkin, "slot_skinToggled", TEXT("&Windows skin"), TEXT("Windows skin"), nullptr, false,
         Queued::Never, nullptr, nullptr, 0, nullptr, true, nullptr, true},
        {Command::PickSkin, "slot_pickSkin", TEXT("&Pick skin"), TEXT("Pick skin"), nullptr, false, Queued::Never,
         nullptr},
        {Command::ShowAll, "slot_showallClicked", TEXT("Show a&ll"), TEXT("Show a&ll"), nullptr, true, Queued::Always,
         [](MainWindow &w) { w.slot_showallClicked(); }, nullptr, 0,
         TEXT("<html><head/><body><p>The Hide vol/subdir records checkbox affects what records are "
              "displayed.</p></body></html>")},
        {Command::SimpleQuery, "slot_pushButtonQueryClicked", TEXT("&Simple Query (^F or ^S)"),
         TEXT("Simple Query (^F or ^S)"), nullptr, true, Queued::Always,
         [](MainWindow &w) { w.slot_pushButtonQueryClicked(); }},
        {Command::HideVolSubdir, "slot_pushButtonKillIdClicked", TEXT("&Hide vol/subdir records"),
         TEXT("Hide vol/subdir records"), nullptr, true, Queued::Always,
         [](MainWindow &w) { w.slot_pushButtonKillIdClicked(); }, nullptr, 0,
         "<html><head/><body><p>Checking Hide vol/subdir records takes effect immediately, unchecking affects the "
         "next query.</p></body></html>",
         false, nullptr, true},
        {Command::Invert, "slot_pushButtonInvertClicked", TEXT("&Invert selection"), TEXT("Invert selection"), nullptr,
         true, Queued::Always, [](MainWindow &w) { w.slot_pushButtonInvertClicked(); }},
        {Command::ArchivesQueries, "slot_pushButtonArchivesClicked", TEXT("&Archives Queries"),
         TEXT("Archives Queries"), nullptr, true, Queued::Always, nullptr},
        {Command::FiletypeQueries, "slot_pushButtonFiletypeClicked", TEXT("&Filetype Queries"),
         TEXT("Filetype Queries"), nullptr, true, Queued::Always, nullptr},
        {Command::NamesQueries, "slot_pushButtonNamesClicked", TEXT("&Names Queries"), TEXT("Names Queries"), nullptr,
         true, Queued::Always, nullptr},
        {Command::RangeQueries, "slot_pushButtonRangeClicked", TEXT("&Range Queries"), TEXT("Range Queries"), nullptr,
         true, Queued::Always, nullptr},
        {Command::SpecialQueries, "slot_pushButtonSpecialClicked", TEXT("S&pecial Queries"), TEXT("Special Queries"),
         nullptr, true, Queued::Always, nullptr},
        {Command::AllQueries, nullptr, TEXT("All &Queries"), TEXT("All Queries"), nullptr, true, Queued::Always,
         nullptr, allQueries, std::size(allQueries)},
        {Command::CloseQueries, "slot_closeQueries", TEXT("Close all query &windows"), TEXT("Close all query windows"),
         nullptr, true, Queued::OnToolBar, [](MainWindow &w) { w.slot_closeQueries(); }, nullptr, 0, nullptr, true,
         TEXT("Dialog positions not saved")},
        {Command::SimpleSorts, "slot_pushButtonSortClicked", TEXT("&Simple sorts"), TEXT("Simple Sorts"), nullptr,
         true, Queued::Always, [](MainWindow &w) { w.slot_pushButtonSortClicked(); }},
        {Command::CustomSorts, "slot_pushButtonFullSortClicked", TEXT("&Custom sorts"), TEXT("Custom Sorts"), nullptr,
         true, Queued::Always, [](MainWindow &w) { w.slot_pushButtonFullSortClicked(); }},
        {Command::AllSorts, nullptr, TEXT("&All Sort options"), TEXT("All Sort options"), nullptr, true,
         Queued::Always, nullptr, allSorts, std::size(allSorts)},
        {Command::CloseSorts, "slot_closeSorts", TEXT("Close all sort &windows"), TEXT("Close all sort windows"),
         nullptr, true, Queued::OnToolBar, [](MainWindow &w) { w.slot_closeSorts(); }, nullptr, 0, nullptr, true,
         TEXT("Dialog positions not saved")},
        {Command::Index, "slot_openIndex", TEXT("&Index"), TEXT("Index disks"), ":/Images/index.png", false,
         Queued::Never, [](MainWindow &w) { w.slot_openIndex(); }},
        {Command::Volumes, "slot_openVolumes", TEXT("&Volumes"), TEXT("List volumes"), ":/Images/icon_48x48_disks.png",
         true, Queued::Never, nullptr},
        {Command::About, "slot_about", TEXT("&About"), nullptr, nullptr, false, Queued::Never, nullptr},
        {Command::AboutQt, "aboutQt", TEXT("About &Qt"), nullptr, nullptr, false, Queued::Never,
         [](MainWindow &) { QApplication::aboutQt(); }},
        {Command::Welcome, "slot_welcome", TEXT("&Welcome and tips"), nullptr, nullptr, false, Queued::Never, nullptr},
        {Command::VersionCheck, "slot_pushButtonVersioncheckClicked", TEXT("&Check for new version"), nullptr, nullptr,
         false, Queued::Always, nullptr},
    };
    static_assert(std::size(table) == std::size_t(Command::Count), "one row per command");
    static_assert(
        [] {
            for (std::size_t i = 0; i < std::size(table); ++i) {
                if (table[i].id != Command(i))
                    return false;
            }
            return true;
        }(),
        "rows in command order");
    return table[std::size_t(id)];
}

bool isCommandBuilt(Command id)
{
    const CommandEntry &entry = commandEntry(id);
    if (entry.handler)
        return true;
    if (entry.runCount == 0)
        return false;
    for (std::size_t i = 0; i < entry.runCount; ++i) {
        if (!isCommandBuilt(entry.runs[i]))
            return false;
    }
    return true;
}
