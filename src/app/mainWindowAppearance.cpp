// The look of the program: skins, style sheets, the file table's colours and font.

#include "app/mainWindow.h"

#include "ui_mainWindow.h"

#include "app/appSettings.h"
#include "app/catalogueTableView.h"
#include "catalog/catalogHost.h"
#include "platform/regularFile.h"
#include "widgets/appearanceOptions.h"
#include "widgets/backgroundGradient.h"
#include "widgets/guiOptions.h"
#include "widgets/helpMenuStyle.h"
#include "widgets/settingsStore.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMenuBar>
#include <QTextCodec>

namespace {

const QString lastSkinDirKey = QStringLiteral("LastSkinDir");
// Style sheets are a few kilobytes; anything this large is not one.
constexpr qint64 maxStyleSheetBytes = 4 * 1024 * 1024;

} // namespace

void MainWindow::followOptionsShown()
{
    // Shown in the tables: the redisplay the options window asks for shows them.
    optionFollowers.push_back(followChanges({&DateOnly, &Indent_members, &Filesize_unit, &disksize_unit, &Max_bunch},
                                            [this] { redisplayPending = true; }));
    // In the application style sheet; restyling repolishes every widget of the program.
    optionFollowers.push_back(followChanges({&ToolTipFontSize, &StatusBarFontSize}, [this] { applyStyle(); }));
    optionFollowers.push_back(
        followChanges({&HelpMenuRight}, [this] { menuParts.helpSeparator->setVisible(HelpMenuRight); }));
    // Both copies of the command show the switch, whichever box or command set it.
    optionFollowers.push_back(followChanges({&settings.hidePlaceholders}, [this] {
        for (QAction *hide : actionsOf(Command::HideVolSubdir))
            hide->setChecked(settings.hidePlaceholders.isOn());
    }));
    // A new design's columns are balanced afresh when the table is rebuilt.
    optionFollowers.push_back(followChanges({&settings.tableDesign}, [this] {
        table->columnsNeedBalancing();
        table->setHeaders(true);
    }));
}

void MainWindow::slot_skinToggled()
{
    UseModernStyle = !UseModernStyle;
    applyStyle();
    // As at start: the modern style answers the Help separator's hint itself,
    // and a proxy over the menu bar would draw it in the platform's style.
    ui->menuBar->setStyle(UseModernStyle ? nullptr : menuBarStyle);
    for (QAction *action : actionsOf(Command::DefaultSkin))
        action->setChecked(!UseModernStyle);
    for (QAction *action : actionsOf(Command::WindowsSkin))
        action->setChecked(UseModernStyle);
}

void MainWindow::slot_pickSkin()
{
    const QString lastDirectory = ScopedSettings(SettingsScope::Application).value(lastSkinDirKey).toString();
    QFileDialog dialog(this, tr("Select skin"), QStringLiteral("/"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!lastDirectory.isEmpty())
        dialog.setDirectory(lastDirectory);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("Style files (*.qss)"), tr("All files (*)")});
    dialog.setMinimumWidth(750);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();

    QFile file;
    QString failure;
    QByteArray bytes;
    if (openRegularFile(file, path, failure)) {
        bytes = file.read(maxStyleSheetBytes + 1);
        if (file.error() != QFileDevice::NoError)
            failure = file.errorString();
        else if (bytes.size() > maxStyleSheetBytes)
            failure = tr("the file is larger than %L1 bytes").arg(maxStyleSheetBytes);
    }
    if (!failure.isEmpty()) {
        catalogHost().showMessage(this, CatalogHost::Icon::Warning, tr("Select skin"),
                                  tr("The style sheet %1 cannot be read: %2")
                                      .arg(QDir::toNativeSeparators(path), failure));
        return;
    }
    qApp->setStyleSheet(QTextCodec::codecForLocale()->toUnicode(bytes));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        ScopedSettings(SettingsScope::Application).setValue(lastSkinDirKey, path.left(slash + 1));
}

void MainWindow::warnIfTransparent(const QColor &colour)
{
    if (colour.alpha() >= 10)
        return;
    catalogHost().showMessage(this, CatalogHost::Icon::Information, tr("Warning"),
                              tr("The chosen color has a small or zero alpha value which means it will be almost "
                                 "transparent.  If that's not what you want, change alpha to 255."));
}

// The accepted colour is stored in `option`; a cancelled dialog leaves it.
void MainWindow::pickColor(Option<QColor> &option, const QString &title)
{
    const QColor chosen = QColorDialog::getColor(option, this, title, QColorDialog::ShowAlphaChannel);
    if (chosen.isValid())
        option = chosen;
    warnIfTransparent(chosen);
}

void MainWindow::slot_GridColorClicked()
{
    pickColor(FileGridColor, tr("Grid color"));
    table->applyGridColor();
    slot_updateDisplay(false);
}

void MainWindow::slot_evenColorClicked()
{
    pickColor(FileRowColor[0], tr("First row color"));
    slot_updateDisplay(false);
}

void MainWindow::slot_oddColorClicked()
{
    pickColor(FileRowColor[1], tr("Alternate row color"));
    slot_updateDisplay(false);
}

void MainWindow::slot_altColorsToggled()
{
    FileUseAltColors = !FileUseAltColors;
    for (QAction *action : actionsOf(Command::AltColors))
        action->setChecked(FileUseAltColors);
    slot_updateDisplay(false);
}

void MainWindow::slot_pickFont()
{
    QFontDialog dialog(ui->tableView->font(), this);
    if (UseModernStyle)
        dialog.setStyleSheet(QStringLiteral("QFontDialog {background: %1;}").arg(QLatin1String(backgroundGradient)));
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    fileListFont = dialog.selectedFont();
    table->setListFont(fileListFont);
}
