/*
 * Carries out the appearance commands: switching between the modern style and the platform one,
 * loading a style sheet file, and picking the file table's grid and row colours, alternate rows
 * and font. Each command changes the global appearance options first and then tells the table to
 * reapply or redraw them. The skin and alternate-row toggles emit signal_switched so check marks
 * can follow. The two platform styles and the menu bar proxy style are made once and kept for the
 * object's lifetime.
 */
#include "app/appearanceCommands.h"

#include "app/appStyle.h"
#include "app/catalogueTableView.h"
#include "catalog/catalogHost.h"
#include "platform/platformStyle.h"
#include "platform/regularFile.h"
#include "widgets/appearanceOptions.h"
#include "widgets/fontPicker.h"
#include "widgets/helpMenuStyle.h"
#include "widgets/settingsStore.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableView>
#include <QTextCodec>

namespace {

const QString lastSkinDirKey = QStringLiteral("LastSkinDir");
// Style sheets are a few kilobytes; anything this large is not one.
constexpr qint64 maxStyleSheetBytes = 4 * 1024 * 1024;

} // namespace

AppearanceCommands::AppearanceCommands(QWidget *shownOver, CatalogueTableView &fileTable, QTableView *tableView,
                                       QMenuBar *bar)
    : QObject(shownOver)
    , window(shownOver)
    , table(fileTable)
    , view(tableView)
    , menuBar(bar)
{
    vistaStyle = createPlatformStyle(QStringLiteral("WindowsVista"));
    windowsStyle = createPlatformStyle(QStringLiteral("Windows"));
    menuBarStyle = new helpMenuStyle;
    // Parenting the styles to this object ties their lifetime to it.
    for (QStyle *style : {vistaStyle, windowsStyle, static_cast<QStyle *>(menuBarStyle)})
        style->setParent(this);
}

void AppearanceCommands::applyAppearance()
{
    view->setFont(fileListFont);
    table.applyGridColor();
    view->horizontalHeader()->setFont(fileListFont);
}

void AppearanceCommands::applyStyle()
{
    installAppStyle({vistaStyle, windowsStyle});
}

void AppearanceCommands::styleMenuBar()
{
    // A null style makes the menu bar follow the application style again.
    menuBar->setStyle(UseModernStyle ? nullptr : menuBarStyle);
}

void AppearanceCommands::toggleSkin()
{
    UseModernStyle = !UseModernStyle;
    // Reinstalling the style also replaces any style sheet loaded by pickSkin with the built-in
    // one.
    applyStyle();
    styleMenuBar();
    emit signal_switched();
}

void AppearanceCommands::pickSkin()
{
    const QString lastDirectory = ScopedSettings(SettingsScope::Application).value(lastSkinDirKey).toString();
    QFileDialog dialog(window, tr("Select skin"), QStringLiteral("/"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!lastDirectory.isEmpty())
        dialog.setDirectory(lastDirectory);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("Style files (*.qss)"), tr("All files (*)")});
    dialog.setMinimumWidth(750);
    // A cancelled dialog, or one accepted with no file, changes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();

    QFile file;
    QString failure;
    QByteArray bytes;
    if (openRegularFile(file, path, failure)) {
        // Reading one byte past the cap tells an oversized file apart from one exactly at the cap,
        // without reading all of it.
        bytes = file.read(maxStyleSheetBytes + 1);
        if (file.error() != QFileDevice::NoError)
            failure = file.errorString();
        else if (bytes.size() > maxStyleSheetBytes)
            failure = tr("the file is larger than %L1 bytes").arg(maxStyleSheetBytes);
    }
    // An open failure reported by openRegularFile through `failure`, a read error and an oversized
    // file all end here, with the reason shown.
    if (!failure.isEmpty()) {
        catalogHost().showMessage(window, CatalogHost::Icon::Warning, tr("Select skin"),
                                  tr("The style sheet %1 cannot be read: %2")
                                      .arg(QDir::toNativeSeparators(path), failure));
        return;
    }
    // The bytes are decoded with the locale's codec, not as UTF-8.
    qApp->setStyleSheet(QTextCodec::codecForLocale()->toUnicode(bytes));
    // The folder is kept with its trailing slash, so /skins/blue.qss stores /skins/ and the next
    // dialog opens there.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        ScopedSettings(SettingsScope::Application).setValue(lastSkinDirKey, path.left(slash + 1));
}

void AppearanceCommands::warnIfTransparent(const QColor &colour)
{
    // Alpha runs from 0 to 255; below 10 the colour is all but invisible.
    if (colour.alpha() >= 10)
        return;
    catalogHost().showMessage(window, CatalogHost::Icon::Information, tr("Warning"),
                              tr("The chosen color has a small or zero alpha value which means it will be almost "
                                 "transparent.  If that's not what you want, change alpha to 255."));
}

// The accepted colour is stored in `option`; a cancelled dialog leaves it.
void AppearanceCommands::pickColor(Option<QColor> &option, const QString &title)
{
    const QColor chosen = QColorDialog::getColor(option, window, title, QColorDialog::ShowAlphaChannel);
    if (chosen.isValid())
        option = chosen;
    warnIfTransparent(chosen);
}

void AppearanceCommands::pickGridColor()
{
    pickColor(FileGridColor, tr("Grid color"));
    // The grid colour lives in the table's own style sheet, so it is reapplied before the page is
    // redrawn.
    table.applyGridColor();
    table.showPage(false);
}

void AppearanceCommands::pickFirstRowColor()
{
    pickColor(FileRowColor[0], tr("First row color"));
    table.showPage(false);
}

void AppearanceCommands::pickAltRowColor()
{
    pickColor(FileRowColor[1], tr("Alternate row color"));
    table.showPage(false);
}

void AppearanceCommands::toggleAltColors()
{
    FileUseAltColors = !FileUseAltColors;
    emit signal_switched();
    table.showPage(false);
}

void AppearanceCommands::pickFont()
{
    const std::optional<QFont> chosen =
        askFont(view->font(), window, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A cancelled font dialog keeps the current font.
    if (!chosen)
        return;
    fileListFont = *chosen;
    table.setListFont(fileListFont);
}
