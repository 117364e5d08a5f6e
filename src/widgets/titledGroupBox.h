#pragma once

#include <QGroupBox>

// A group box at least as wide as its title as the style draws it. QGroupBox
// counts only the text, so a title that a style sheet moves inwards or gives
// margins is cut at the box's right edge when the title is what sets the width.
class TitledGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

    QSize minimumSizeHint() const override;
};
