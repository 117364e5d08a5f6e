// Handing the selection to other programs: CSV export and file names to the clipboard.

#include "app/mainWindow.h"

#include "app/appSettings.h"
#include "app/selectedNamesCopy.h"
#include "catalog/catalogHost.h"
#include "catalog/store/catalogStore.h"
#include "catalog/text/selectionExport.h"
#include "widgets/writeProgressWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

// Returns an empty string when the dialog is cancelled, and callers treat that as "do nothing".
// The overwrite prompt is switched off because slot_csvExportClicked asks about append or
// overwrite itself.
QString MainWindow::askCsvExportFile()
{
    QFileDialog dialog(this, tr("Csv export file"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("Comma-separated values (*.csv)"));
    dialog.setMinimumWidth(750);
    dialog.setLabelText(QFileDialog::Accept, tr("Export"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString target = dialog.selectedFiles().first();
    // ".csv" is added only to a name that does not exist yet. Typing "list" gives "list.csv", but
    // choosing an existing "list" keeps that exact file.
    if (!QFileInfo::exists(target) && !target.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        target += QLatin1String(".csv");
    return target;
}

void MainWindow::slot_csvExportClicked()
{
    const Catalogue &catalogue = catalogueDocument.catalogue();
    // With nothing selected there is nothing to export, so no dialog opens.
    if (catalogue.selectionCount == 0)
        return;
    const QString target = askCsvExportFile();
    if (target.isEmpty())
        return;
    CatalogHost &host = catalogHost();
    bool append = false;
    // Taken before exporting, so the failure message can later say whether a file was already
    // there.
    const bool existed = QFileInfo::exists(target);
    if (existed) {
        enum { Append, Overwrite, Cancel };
        // The returned index follows the button order, which the enum mirrors. Cancel is both the
        // default and the Escape answer.
        const int answer = host.ask(
            this, CatalogHost::Icon::Question, QString(),
            tr("<html><head/><body><p>File exists.  Append, overwrite or cancel?<p>Appending only makes sense if the "
               "current field list matches the existing csv file.</p></body></html>"),
            QString(), {tr("Append"), tr("Overwrite"), tr("Cancel")}, Cancel, Cancel);
        if (answer == Cancel)
            return;
        append = answer == Append;
    }
    // The progress total is the selection count. The window is hidden before any message is shown,
    // so it never covers the message.
    WriteProgressWindow progress(this, tr("Csv export"), target, catalogue.selectionCount);
    const CsvFileResult result = exportCsvFile(target, append, catalogue, csvColumns(settings.tableDesign.value()),
                                               settings.dateFormat, progress.progress());
    progress.hide();
    const QString shownTarget = QDir::toNativeSeparators(target);
    // A full write ends silently. Each failure kind reports what happened to the target file.
    switch (result.outcome) {
    case CsvFileResult::Written:
        return;
    case CsvFileResult::OpenFailed:
        host.showMessage(this, CatalogHost::Icon::Warning, tr("Error"), tr("Open failed: %1").arg(result.error));
        return;
    case CsvFileResult::WriteFailed:
        host.showMessage(this, CatalogHost::Icon::Warning, tr("Error"),
                         existed ? tr("The export could not be written to %1 (%2). The file was left as it was.")
                                       .arg(shownTarget, result.error)
                                 : tr("The export could not be written to %1 (%2). No file was written.")
                                       .arg(shownTarget, result.error));
        return;
    case CsvFileResult::PartlyWritten:
        host.showMessage(this, CatalogHost::Icon::Warning, tr("Error"),
                         tr("The export could not be written to %1 (%2). It was written in place and may now be "
                            "cut short.")
                             .arg(shownTarget, result.error));
        return;
    }
}

void MainWindow::slot_filenameClipboardClicked()
{
    copySelectedNames(this, catalogueDocument.catalogue());
}
