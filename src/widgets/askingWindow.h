#pragma once

class QWidget;

// A window whose questions belong for a while to another window of its own:
// the indexing window's to its progress while a disk is walked. A box stacked
// with that window cannot push it behind the window that asked.
class AskingWindow
{
public:
    // The window a box stacks with; the asking window itself when none.
    virtual QWidget *windowForQuestions() = 0;

protected:
    ~AskingWindow() = default;
};
