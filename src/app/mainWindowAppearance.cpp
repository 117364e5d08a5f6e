// The tables, the style and the menus follow the options they show.

#include "app/mainWindow.h"

#include "app/appSettings.h"
#include "app/appearanceCommands.h"
#include "app/catalogueTableView.h"
#include "widgets/guiOptions.h"

#include <QAction>

void MainWindow::followOptionsShown()
{
    // Shown in the tables: the redisplay the options window asks for shows them.
    optionFollowers.push_back(followChanges({&DateOnly, &Indent_members, &Filesize_unit, &disksize_unit, &Max_bunch},
                                            [this] { redisplayPending = true; }));
    // In the application style sheet; restyling repolishes every widget of the program.
    optionFollowers.push_back(
        followChanges({&ToolTipFontSize, &StatusBarFontSize}, [this] { appearanceCommands->applyStyle(); }));
    optionFollowers.push_back(
        followChanges({&HelpMenuRight}, [this] { menuParts.helpSeparator->setVisible(HelpMenuRight); }));
    // Both copies of the command show the switch, whichever box or command set it.
    optionFollowers.push_back(followChanges({&settings.hidePlaceholders}, [this] {
        for (QAction *hide : actionsOf(Command::HideVolSubdir))
            hide->setChecked(settings.hidePlaceholders.isOn());
    }));
    // A new design's columns are balanced afresh when the table is rebuilt.
    optionFollowers.push_back(followChanges({&settings.tableDesign}, [this] {
        table->columnsNeedBalancing();
        table->setHeaders(true);
    }));
}
