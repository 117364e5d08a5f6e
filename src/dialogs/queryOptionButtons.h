#pragma once

#include "catalog/options/followedValue.h"

class QCheckBox;
class QRadioButton;

// The selection-mode code of a query dialog's option buttons: 0 for a new
// query (none of the three on), else AddToSelectionCode, PickFromSelectionCode
// or ExcludeFromSelectionCode.
int selectionModeCode(const QRadioButton *addTo, const QRadioButton *pickFrom, const QRadioButton *excludeFrom);

// `box` shows `hidePlaceholders` and sets it: every dialog's box and the menu
// entry stay alike for as long as the returned follower is kept.
[[nodiscard]] ChangeFollower followPlaceholderSwitch(QCheckBox *box, FollowedSwitch &hidePlaceholders);
