#include "fileDialogDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QtTest>

DialogDriver::DialogDriver(Answer reply)
    : answer(std::move(reply))
{
    connect(&timer, &QTimer::timeout, this, &DialogDriver::poll);
    timer.start(20);
}

DialogDriver::Answer DialogDriver::choose(const QString &path)
{
    return [path](QFileDialog *dialog) {
        // selectFile() leaves a focused name field alone: type the name instead.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        dialog->setDirectory(QFileInfo(path).absolutePath());
        name->setText(QFileInfo(path).fileName());
        // A file selected in the list (the preselected one, once the folder
        // has loaded) would win over the typed name.
        if (auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
            list->selectionModel()->clear();
        static_cast<QDialog *>(dialog)->accept(); // the file dialog's own checks run
    };
}

void DialogDriver::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    // A write's progress window asks nothing: it goes when the write ends.
    if (!modal || qobject_cast<QProgressDialog *>(modal))
        return;
    if (!dialog || modal == handled) {
        ++stuck;
        modal->close();
        return;
    }
    seen.append({dialog->windowTitle(), dialog->directory().absolutePath(), dialog->nameFilters(),
                 dialog->selectedFiles(), dialog->labelText(QFileDialog::Accept), dialog->fileMode(),
                 dialog->acceptMode(), dialog->options(), dialog->viewMode(), dialog->windowModality(),
                 dialog->minimumWidth(), dialog->parentWidget()});
    handled = dialog;
    answer(dialog);
}
