// The table both the menu bar and the tool bar are built from.

#include "app/commands.h"

#include "app/appearanceCommands.h"
#include "app/mainWindow.h"

#include <QApplication>

#include <iterator>

namespace {

// The commands that AllQueries runs, in this order. running() keeps a pointer to this array and
// sets runCount to its size of 6, so the array has to outlive the table. As a constexpr array at
// namespace scope, it lasts for the whole program.
constexpr Command allQueries[] = {Command::SimpleQuery,  Command::ArchivesQueries, Command::FiletypeQueries,
                                  Command::NamesQueries, Command::RangeQueries,    Command::SpecialQueries};
// The two commands that AllSorts runs, simple sorts first. The array is held by pointer and count,
// just as allQueries is.
constexpr Command allSorts[] = {Command::SimpleSorts, Command::CustomSorts};

// QT_TRANSLATE_NOOP only marks a literal for translation in the "MainWindow" context and yields
// the literal unchanged. That lets the rows stay constexpr while tools still collect their texts.
#define TEXT(text) QT_TRANSLATE_NOOP("MainWindow", text)

} // namespace

// Finds the row for `id` by using the enum's value as an index into the table. The checks below
// make sure that row i always holds command i, so no search is needed.
const CommandEntry &commandEntry(Command id)
{
    using C = Command;
    // Built at compile time, one row per command. Each row starts from `{id, menu text, tool-bar
    // text, handler}` and then chains the copying setters, so each setter returns a changed copy.
    // For example, ShowAll ends up queued Always, with a tool tip and needsCatalogue set. The
    // HideVolSubdir tip is a bare literal passed with false, so it is shown untranslated. About,
    // AboutQt, Welcome and VersionCheck have no tool-bar text.
    static constexpr CommandEntry table[] = {
        CommandEntry{C::Open, TEXT("&Open"), TEXT("Open database"),
                     [](MainWindow &w) { w.slot_openClicked(); }}
            .queued(Queued::OnToolBar),
        CommandEntry{C::Close, TEXT("&Close"), TEXT("Close database"),
                     [](MainWindow &w) { w.slot_closeDbClicked(); }}
            .queued(Queued::OnToolBar),
        CommandEntry{C::Save, TEXT("&Save"), TEXT("Save database"),
                     [](MainWindow &w) { w.slot_saveClicked(); }}
            .queued(Queued::OnToolBar),
        CommandEntry{C::CsvExport, TEXT("Cs&v export"), TEXT("Csv export"),
                     [](MainWindow &w) { w.slot_csvExportClicked(); }}
            .queued(Queued::OnToolBar),
        CommandEntry{C::NamesToClipboard, TEXT("File names (possibly unicode) to clip&board"),
                     TEXT("File names (possibly unicode) to clipboard"),
                     [](MainWindow &w) { w.slot_filenameClipboardClicked(); }}
            .queued(Queued::Always),
        CommandEntry{C::Exit, TEXT("E&xit"), TEXT("Exit"),
                     [](MainWindow &w) { w.slot_closeClicked(); }}
            .withImage(":/Images/exit.png"),
        CommandEntry{C::Settings, TEXT("S&ettings"), TEXT("Settings"),
                     [](MainWindow &w) { w.openSettings(); }}
            .withImage(":/Images/settings.png"),
        CommandEntry{C::TableDesigner, TEXT("Table &design"), TEXT("Table design"),
                     [](MainWindow &w) { w.openTableDesigner(); }}
            .withImage(":/Images/picnictable.png"),
        CommandEntry{C::Font, TEXT("F&ont"), TEXT("Select font"),
                     [](MainWindow &w) { w.appearance().pickFont(); }}
            .withImage(":/Images/fontcombobox.png"),
        CommandEntry{C::AltColors, TEXT("&Use alternate row colors"),
                     TEXT("Use alternate row colors"), [](MainWindow &w) { w.appearance().toggleAltColors(); }}
            .checkBox(),
        CommandEntry{C::FirstRowColor, TEXT("&First row color"), TEXT("First row color"),
                     [](MainWindow &w) { w.appearance().pickFirstRowColor(); }},
        CommandEntry{C::AltRowColor, TEXT("&Alternate row color"),
                     TEXT("Alternate row color"), [](MainWindow &w) { w.appearance().pickAltRowColor(); }},
        CommandEntry{C::GridColor, TEXT("&Gridcolor"), TEXT("&Gridcolor"),
                     [](MainWindow &w) { w.appearance().pickGridColor(); }},
        CommandEntry{C::DefaultSkin, TEXT("&Default skin"), TEXT("Default skin"),
                     [](MainWindow &w) { w.appearance().toggleSkin(); }}
            .checkBox(),
        CommandEntry{C::WindowsSkin, TEXT("&Windows skin"), TEXT("Windows skin"),
                     [](MainWindow &w) { w.appearance().toggleSkin(); }}
            .checkBox(),
        CommandEntry{C::PickSkin, TEXT("&Pick skin"), TEXT("Pick skin"),
                     [](MainWindow &w) { w.appearance().pickSkin(); }},
        CommandEntry{C::ShowAll, TEXT("Show a&ll"), TEXT("Show a&ll"),
                     [](MainWindow &w) { w.slot_showallClicked(); }}
            .queued(Queued::Always)
            .tip(TEXT("<html><head/><body><p>The Hide vol/subdir records checkbox affects what records are "
                      "displayed.</p></body></html>"))
            .catalogueNeeded(),
        CommandEntry{C::SimpleQuery, TEXT("&Simple Query (^F or ^S)"),
                     TEXT("Simple Query (^F or ^S)"), [](MainWindow &w) { w.openSimpleQuery(); }}
            .queued(Queued::Always)
            .catalogueNeeded(),
        CommandEntry{C::HideVolSubdir, TEXT("&Hide vol/subdir records"),
                     TEXT("Hide vol/subdir records"), [](MainWindow &w) { w.slot_pushButtonKillIdClicked(); }}
            .queued(Queued::Always)
            .checkBox()
            .tip("<html><head/><body><p>Checking Hide vol/subdir records takes effect immediately, unchecking "
                 "affects the next query.</p></body></html>",
                 false)
            .catalogueNeeded(),
        CommandEntry{C::Invert, TEXT("&Invert selection"), TEXT("Invert selection"),
                     [](MainWindow &w) { w.slot_pushButtonInvertClicked(); }}
            .queued(Queued::Always)
            .catalogueNeeded(),
        CommandEntry{C::ArchivesQueries, TEXT("&Archives Queries"),
                     TEXT("Archives Queries"), [](MainWindow &w) { w.openArchivesQuery(); }}
            .queued(Queued::Always)
            .catalogueNeeded(),
        CommandEntry{C::FiletypeQueries, TEXT("&Filetype Queries"),
                     TEXT("Filetype Queries"), [](MainWindow &w) { w.openFiletypeQuery(); }}
            .queued(Queued::Always)
            .catalogueNeeded(),
        CommandEntry{C::NamesQueries, TEXT("&Names Queries"), TEXT("Names Queries"),
                     [](MainWindow &w) { w.openNamesQuery(); }}
            .queued(Queued::Always)
            .catalogueNeeded(),
        CommandEntry{C::RangeQueries, TEXT("&Range Queries"), TEXT("Range Queries"),
                     [](MainWindow &w) { w.openRangeQuery(); }}
            .queued(Queued::Always)
            .catalogueNeeded(),
        CommandEntry{C::SpecialQueries, TEXT("S&pecial Queries"),
                     TEXT("Special Queries"), [](MainWindow &w) { w.openSpecialQuery(); }}
            .queued(Queued::Always)
            .catalogueNeeded(),
        CommandEntry{C::AllQueries, TEXT("All &Queries"), TEXT("All Queries"), nullptr}
            .queued(Queued::Always)
            .running(allQueries)
            .catalogueNeeded(),
        CommandEntry{C::CloseQueries, TEXT("Close all query &windows"),
                     TEXT("Close all query windows"), [](MainWindow &w) { w.slot_closeQueries(); }}
            .queued(Queued::OnToolBar)
            .status(TEXT("Dialog positions not saved"))
            .catalogueNeeded(),
        CommandEntry{C::SimpleSorts, TEXT("&Simple sorts"), TEXT("Simple Sorts"),
                     [](MainWindow &w) { w.openSimpleSort(); }}
            .queued(Queued::Always)
            .catalogueNeeded(),
        CommandEntry{C::CustomSorts, TEXT("&Custom sorts"), TEXT("Custom Sorts"),
                     [](MainWindow &w) { w.openFullSort(); }}
            .queued(Queued::Always)
            .catalogueNeeded(),
        CommandEntry{C::AllSorts, TEXT("&All Sort options"), TEXT("All Sort options"), nullptr}
            .queued(Queued::Always)
            .running(allSorts)
            .catalogueNeeded(),
        CommandEntry{C::CloseSorts, TEXT("Close all sort &windows"), TEXT("Close all sort windows"),
                     [](MainWindow &w) { w.slot_closeSorts(); }}
            .queued(Queued::OnToolBar)
            .status(TEXT("Dialog positions not saved"))
            .catalogueNeeded(),
        CommandEntry{C::Index, TEXT("&Index"), TEXT("Index disks"),
                     [](MainWindow &w) { w.openIndexWindow(); }}
            .withImage(":/Images/index.png"),
        CommandEntry{C::Volumes, TEXT("&Volumes"), TEXT("List volumes"),
                     [](MainWindow &w) { w.openVollistWindow(); }}
            .withImage(":/Images/icon_48x48_disks.png")
            .catalogueNeeded(),
        CommandEntry{C::About, TEXT("&About"), nullptr, [](MainWindow &w) { w.slot_about(); }},
        CommandEntry{C::AboutQt, TEXT("About &Qt"), nullptr, [](MainWindow &) { QApplication::aboutQt(); }},
        CommandEntry{C::Welcome, TEXT("&Welcome and tips"), nullptr,
                     [](MainWindow &w) { w.slot_welcome(); }},
        CommandEntry{C::VersionCheck, TEXT("&Check for new version"), nullptr,
                     [](MainWindow &w) { w.checkForNewVersion(); }}
            .queued(Queued::Always),
    };
    // Count is the last enumerator, so its value is the number of commands, 37. Adding a command
    // without a row, or a row without a command, stops the build here.
    static_assert(std::size(table) == std::size_t(Command::Count), "one row per command");
    // A lambda that is called at once and evaluated at compile time. It walks the whole table, and
    // any row out of place fails the build.
    static_assert(
        [] {
            for (std::size_t i = 0; i < std::size(table); ++i) {
                // Row i must carry command i. For example, row 16 must be ShowAll and row 17
                // SimpleQuery, because commandEntry relies on that position.
                if (table[i].id != Command(i))
                    return false;
            }
            return true;
        }(),
        "rows in command order");
    // A row with a null handler must name commands to run. In this table only AllQueries and
    // AllSorts have no handler, and running() gives them counts of 6 and 2.
    static_assert(
        [] {
            for (const CommandEntry &entry : table) {
                if (!entry.handler && entry.runCount == 0)
                    return false;
            }
            return true;
        }(),
        "every command runs something");
    // The cast turns the enum into an index; the asserts above guarantee that the row found has
    // this id.
    return table[std::size_t(id)];
}
