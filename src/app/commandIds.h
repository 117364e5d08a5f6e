#pragma once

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
