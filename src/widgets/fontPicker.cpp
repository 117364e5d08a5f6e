/*
 * Runs a QFontDialog locally with exec and styles it with the gradient when UseModernStyle holds.
 * A rejected dialog becomes an empty optional.
 */
#include "widgets/fontPicker.h"

#include "widgets/appearanceOptions.h"
#include "widgets/backgroundGradient.h"

#include <QFontDialog>

std::optional<QFont> askFont(const QFont &current, QWidget *parent, Qt::WindowFlags flags)
{
    QFontDialog dialog(current, parent);
    if (UseModernStyle)
        dialog.setStyleSheet(QStringLiteral("QFontDialog {background: %1;}").arg(QLatin1String(backgroundGradient)));
    dialog.setWindowFlags(flags);
    dialog.setModal(true);
    // Any result other than Accepted yields nothing, closing the window included.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}
