#pragma once

#include "app/commandIds.h"

#include <cstddef>

class MainWindow;

// Where a command's slot runs after its menu has closed instead of at once.
enum class Queued { Never, OnToolBar, Always };

// One command: texts and image of its menu-bar and tool-bar copies, and what
// it runs. Rows are written as `{id, texts, handler}` followed by the
// settings that differ from the defaults, such as `.queued(Queued::Always)`.
struct CommandEntry
{
    using Handler = void (*)(MainWindow &);

    Command id;
    const char *menuText;    // menu bar, with its mnemonic
    const char *toolBarText; // tool-bar button or drop-down entry
    // Null only for a command that runs others.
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
