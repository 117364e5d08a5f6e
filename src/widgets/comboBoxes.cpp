/*
 * Gives a combo box centred, read-only text: it is made editable only to reach its line edit,
 * which is centred and then locked against typing.
 */
#include "widgets/comboBoxes.h"

#include <QComboBox>
#include <QLineEdit>

void centerComboBox(QComboBox *box)
{
    box->setEditable(true);
    QLineEdit *edit = box->lineEdit();
    edit->setAlignment(Qt::AlignCenter);
    // Only the items present now are centred; items added after this call keep the default
    // alignment.
    for (int i = 0; i < box->count(); ++i)
        box->setItemData(i, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    edit->setReadOnly(true);
    const QColor base = edit->palette().color(QPalette::Base);
    // The popup width is the box's width at the time of this call, and the list takes the line
    // edit's base colour.
    box->setStyleSheet(QStringLiteral("QListView {width: %1px; background-color: rgb(%2, %3, %4);}")
                           .arg(box->width())
                           .arg(base.red())
                           .arg(base.green())
                           .arg(base.blue()));
}
