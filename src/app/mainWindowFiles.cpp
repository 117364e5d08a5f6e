// Opening, saving and closing catalogues from the main window.

#include "app/mainWindow.h"

#include "app/statusTexts.h"
#include "app/windowDuringLoad.h"
#include "widgets/volComboModel.h"
#include "catalog/catalogHost.h"
#include "catalog/store/catalogStore.h"
#include "indexingWindows/indexWindow.h"
#include "widgets/appearanceOptions.h"
#include "widgets/settingsStore.h"
#include "widgets/windowGeometry.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>

namespace {

// Gives an empty string until a directory has been stored. prepareDialog then keeps "/" as the
// starting folder.
QString lastDatabaseDir()
{
    return ScopedSettings(SettingsScope::Application).value(lastDatabaseDirKey, QString()).toString();
}

// The program's own file dialog (never the desktop's), with the settings both catalogue dialogs share.
void prepareDialog(QFileDialog &dialog, const QString &directory)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // "/" is set first so that an empty or missing directory still gives a known starting folder.
    dialog.setDirectory(QStringLiteral("/"));
    if (!directory.isEmpty())
        dialog.setDirectory(directory);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setMinimumWidth(750);
}

} // namespace

// Keeps the text before the last slash, so "/home/a/cat.dir" stores "/home/a". A name with no
// slash, or whose only slash is the first character as in "/cat.dir", stores nothing and leaves
// the old value in place.
void MainWindow::storeLastDatabaseDir()
{
    const QString &name = catalogueDocument.name();
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        ScopedSettings(SettingsScope::Application).setValue(lastDatabaseDirKey, name.left(slash));
}

// loadShown points at the stack-held WindowDuringLoad only while open runs. The progress callback
// forwards bytes read and the total to it. The function returns whether the catalogue was loaded.
bool MainWindow::openDatabase(const QString &path)
{
    // Input is dropped until the window shows what was loaded: meanwhile it
    // still looks greyed.
    WindowDuringLoad during(*this, status->stateLabel());
    loadShown = &during;
    const bool loaded = catalogueDocument.open(
        this, path, [&during](qint64 read, qint64 total) { during.progress(read, total); });
    // Cleared before `during` is destroyed, so loadShown never points at a dead object.
    loadShown = nullptr;
    return loaded;
}

void MainWindow::openDatabaseDialog(const QString &directory)
{
    QFileDialog dialog(this, tr("Open database"));
    prepareDialog(dialog, directory);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("Kestrava databases (*.dir)"), tr("Database backups (*.bak)"), tr("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    // Only a path that actually opened is added to the recent list.
    if (openDatabase(chosen))
        recent->remember(chosen);
}

void MainWindow::openDatabasePath(const QString &path)
{
    if (openDatabase(path))
        recent->remember(path);
}

void MainWindow::slot_openClicked()
{
    openDatabaseDialog(lastDatabaseDir());
}

// Any drag carrying a URI list is accepted here. Whether the path is usable is checked only when
// the drop happens.
void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty()) {
        // Only the first URL is used. A non-local URL gives an empty path and is skipped.
        const QString path = urls.first().toLocalFile();
        const QFileInfo dropped(path);
        // A FIFO or device is not passed over in silence: opening refuses it with a message.
        if (!path.isEmpty() && dropped.exists() && !dropped.isDir())
            openDatabasePath(path);
    }
    // The drop is accepted even when nothing was opened.
    event->accept();
}

bool MainWindow::saveDatabaseAs(const QString &directory)
{
    // An empty catalogue is refused with a short note, and no dialog opens.
    if (catalogueDocument.catalogue().fileRecordCount == 0) {
        catalogHost().showFadingNote(this, tr("Nothing to save"), tr("Sorry, an empty database cannot be saved."));
        return false;
    }
    QFileDialog dialog(this, tr("Save database"));
    prepareDialog(dialog, directory);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The catalogue writer asks about overwriting itself, or keeps a backup.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({tr("Kestrava database (*.dir)"), tr("All files (*)")});
    // Only the name: a whole path would move the dialog away from the folder it was given.
    dialog.selectFile(QFileInfo(catalogueDocument.name()).fileName());
    dialog.setLabelText(QFileDialog::Accept, tr("Save"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Returns true only after a successful save. The recent list takes the document's name as it
    // stands after saving.
    if (!catalogueDocument.save(this, dialog.selectedFiles().first()))
        return false;
    recent->remember(catalogueDocument.name());
    return true;
}

bool MainWindow::slot_saveClicked()
{
    return saveDatabaseAs(lastDatabaseDir());
}

// Returns true when there is nothing unsaved, or when the user discards the changes. Choosing Save
// returns the result of the save dialog, so a cancelled or failed save keeps the catalogue open.
// Cancel and Escape return false.
bool MainWindow::unsavedChangesAllowClosing(const QString &question)
{
    if (!catalogueDocument.isModified())
        return true;
    enum { Save, Discard, Cancel };
    const int answer = catalogHost().ask(this, CatalogHost::Icon::Question, QString(), question, QString(),
                                         {tr("&Save"), tr("&Discard"), tr("Cancel")}, Cancel, Cancel);
    if (answer == Save)
        return slot_saveClicked();
    return answer == Discard;
}

void MainWindow::slot_closeDbClicked()
{
    if (!unsavedChangesAllowClosing(tr("<html><head/><body><p>The database has been modified.<p>Do you want to save "
                                       "your changes before closing?</p></body></html>")))
        return;
    catalogueDocument.close();
}

void MainWindow::slot_closeClicked()
{
    // Stored now, so they stay stored even when the close is then cancelled.
    storeWindowGeometry(this, QStringLiteral("MainGeometry"));
    // These are stored before close(), because closeEvent may still refuse to close.
    saveAppearanceSettings();
    recent->store();
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Only a direct child IndexWindow is looked for. While it is indexing, the close is refused
    // without asking anything.
    const auto *indexing = findChild<IndexWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (indexing && indexing->isIndexing()) {
        event->ignore();
        return;
    }
    if (unsavedChangesAllowClosing(tr("<html><head/><body><p>The database has been modified.<p>Do you want to save "
                                      "your changes before exiting?</p></body></html>")))
        event->accept();
    else
        event->ignore();
}
