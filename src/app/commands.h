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

// One command: texts and image of its menu-bar and tool-bar copies, and what
// it runs. Rows are written as `{id, slot, texts, handler}` followed by the
// settings that differ from the defaults, such as `.queued(Queued::Always)`.
struct CommandEntry
{
    using Handler = void (*)(MainWindow &);

    Command id;
    const char *slotName;
    const char *menuText;    // menu bar, with its mnemonic
    const char *toolBarText; // tool-bar button or drop-down entry
    // Null for a command without a handler: its entries stay visible and disabled.
    Handler handler;
    const char *image = nullptr; // plain tool-bar buttons only
    bool needsCatalogue = false;
    Queued queuing = Queued::Never;
    // A command that runs several others, in this order, each with its own connection.
    const Command *runs = nullptr;
    std::size_t runCount = 0;
    const char *toolTip = nullptr;
    bool toolTipTranslated = true;
    const char *statusTip = nullptr;
    bool checkable = false;

    constexpr CommandEntry withImage(const char *name) const
    {
        CommandEntry entry = *this;
        entry.image = name;
        return entry;
    }
    constexpr CommandEntry catalogueNeeded() const
    {
        CommandEntry entry = *this;
        entry.needsCatalogue = true;
        return entry;
    }
    constexpr CommandEntry queued(Queued when) const
    {
        CommandEntry entry = *this;
        entry.queuing = when;
        return entry;
    }
    template <std::size_t N>
    constexpr CommandEntry running(const Command (&commands)[N]) const
    {
        CommandEntry entry = *this;
        entry.runs = commands;
        entry.runCount = N;
        return entry;
    }
    // A tool tip passed through translation unless `translated` is false.
    constexpr CommandEntry tip(const char *text, bool translated = true) const
    {
        CommandEntry entry = *this;
        entry.toolTip = text;
        entry.toolTipTranslated = translated;
        return entry;
    }
    constexpr CommandEntry status(const char *text) const
    {
        CommandEntry entry = *this;
        entry.statusTip = text;
        return entry;
    }
    constexpr CommandEntry checkBox() const
    {
        CommandEntry entry = *this;
        entry.checkable = true;
        return entry;
    }
};

const CommandEntry &commandEntry(Command id);
// Whether the command, or each of the commands it runs, has a handler.
bool isCommandBuilt(Command id);
