/*
 * Copies the names of the selection to the clipboard, checking the size before building the text
 * and again through its result. A window-modal progress dialog is advanced by the callback passed
 * to selectedNamesText.
 */
#include "app/selectedNamesCopy.h"

#include "catalog/catalogHost.h"
#include "catalog/store/catalogStore.h"
#include "catalog/text/selectionExport.h"

#include <QApplication>
#include <QClipboard>
#include <QProgressDialog>

namespace {

// The texts keep the main window's translation context, where they began.
QString tr(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

void copySelectedNames(QWidget *parent, const Catalogue &catalogue)
{
    // An empty selection does nothing and shows no message.
    if (catalogue.selectionCount == 0)
        return;
    CatalogHost &host = catalogHost();
    const auto tooMany = [&] {
        host.showMessage(parent, CatalogHost::Icon::Warning, tr("Can't save"),
                         tr("Too many items are selected to be saved to the clipboard"));
    };
    if (!selectionFitsClipboard(catalogue.selectionCount)) {
        tooMany();
        return;
    }
    // An empty cancel text gives no cancel button; the range runs from 0 to the selection count.
    QProgressDialog progress(tr("Copying to clipboard..."), QString(), 0, int(catalogue.selectionCount), parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    // Lets the dialog paint before the text is built on this thread.
    QCoreApplication::processEvents();
    const std::optional<QString> names
        = selectedNamesText(catalogue, [&progress](quint32 position) { progress.setValue(int(position)); });
    progress.close();
    // No text is reported as too many as well, and the clipboard is then left unchanged.
    if (!names) {
        tooMany();
        return;
    }
    QApplication::clipboard()->setText(*names, QClipboard::Clipboard);
    host.showFadingNote(parent, tr("Complete"), tr("Displayed file names have been copied to the clipboard."));
}
