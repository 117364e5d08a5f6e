#pragma once

class QComboBox;

// Makes a combo box show centred, read-only text with a popup as wide as the box.
void centerComboBox(QComboBox *box);
