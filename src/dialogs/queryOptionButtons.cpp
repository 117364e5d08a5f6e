#include "dialogs/queryOptionButtons.h"

#include "catalog/queries/queryProgram.h"
#include "catalog/store/catalogStore.h"

#include <QCheckBox>
#include <QRadioButton>

int startSelectionMode(Catalogue &catalogue, const QRadioButton *addTo, const QRadioButton *pickFrom,
                       const QRadioButton *excludeFrom)
{
    int mode = 0;
    if (addTo->isChecked())
        mode = AddToSelectionCode;
    else if (pickFrom->isChecked())
        mode = PickFromSelectionCode;
    else if (excludeFrom->isChecked())
        mode = ExcludeFromSelectionCode;
    if (mode != 0)
        catalogue.markSelection();
    return mode;
}

ChangeFollower followPlaceholderSwitch(QCheckBox *box, FollowedSwitch &hidePlaceholders)
{
    box->setChecked(hidePlaceholders.isOn());
    QObject::connect(box, &QCheckBox::toggled, box, [&hidePlaceholders](bool on) { hidePlaceholders.set(on); });
    return followChanges({&hidePlaceholders}, [box, &hidePlaceholders] { box->setChecked(hidePlaceholders.isOn()); });
}
