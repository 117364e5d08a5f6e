#include "widgets/fontPicker.h"

#include "widgets/appearanceOptions.h"

#include <QFontDialog>

std::optional<QFont> askFont(const QFont &current, QWidget *parent, Qt::WindowFlags flags)
{
    QFontDialog dialog(current, parent);
    if (UseModernStyle)
        dialog.setStyleSheet(QStringLiteral("QFontDialog {background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, "
                                            "stop: 0 #9ebef5, stop: 1.0 #a3c2fa);}"));
    dialog.setWindowFlags(flags);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}
