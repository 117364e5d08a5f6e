#pragma once

#include <cstddef>

class MainWindow;

// Every command of the menu bar and the tool bar, in table order.
enum class Command {
    Open, Close, Save, CsvExport, NamesToClipboard, Exit,
    Settings, TableDesigner, Font,
    AltColors, FirstRowColor, AltRowColor, GridColor, DefaultSkin, WindowsSkin, PickSkin,
    ShowAll, SimpleQuery, HideVolSubdir, Invert, ArchivesQueries, FiletypeQueries, NamesQueries, RangeQueries,
    SpecialQueries, AllQueries, CloseQueries,
    SimpleSorts, CustomSorts, AllSorts, CloseSorts,
    Index, Volumes,
    About, AboutQt, Welcome, VersionCheck,
    Count
};

// Where a command's slot runs after its menu has closed instead of at once.
enum class Queued { Never, OnToolBar, Always };

// One command: texts and image of its menu-bar and tool-bar copies, and what it runs.
struct CommandEntry
{
    Command id;
    const char *slotName;
    const char *menuText;    // menu bar, with its mnemonic
    const char *toolBarText; // tool-bar button or drop-down entry
    const char *image;       // plain tool-bar buttons only
    bool needsCatalogue;
    Queued queued;
    // Null while the command is not built yet: its entries stay visible and disabled.
    void (*handler)(MainWindow &);
    // A command that runs several others, in this order, each with its own connection.
    const Command *runs = nullptr;
    std::size_t runCount = 0;
    const char *toolTip = nullptr;
    bool toolTipTranslated = true;
    const char *statusTip = nullptr;
    bool checkable = false;
};

const CommandEntry &commandEntry(Command id);
// Whether the command, or each of the commands it runs, has a handler.
bool isCommandBuilt(Command id);
