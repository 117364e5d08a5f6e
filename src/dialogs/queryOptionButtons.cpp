/*
 * Reads a dialog's selection-mode radio buttons into a code, and binds a placeholder check box
 * both ways to the shared switch.
 */
#include "dialogs/queryOptionButtons.h"

#include "catalog/queries/queryProgram.h"

#include <QCheckBox>
#include <QRadioButton>

int selectionModeCode(const QRadioButton *addTo, const QRadioButton *pickFrom, const QRadioButton *excludeFrom)
{
    // The checks run add, pick, exclude, and the first one that is on wins.
    if (addTo->isChecked())
        return AddToSelectionCode;
    if (pickFrom->isChecked())
        return PickFromSelectionCode;
    if (excludeFrom->isChecked())
        return ExcludeFromSelectionCode;
    return 0;
}

ChangeFollower followPlaceholderSwitch(QCheckBox *box, FollowedSwitch &hidePlaceholders)
{
    box->setChecked(hidePlaceholders.isOn());
    // The switch is captured by reference, so it must outlive the box.
    QObject::connect(box, &QCheckBox::toggled, box, [&hidePlaceholders](bool on) { hidePlaceholders.set(on); });
    return followChanges({&hidePlaceholders}, [box, &hidePlaceholders] { box->setChecked(hidePlaceholders.isOn()); });
}
