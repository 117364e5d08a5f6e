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

namespace {

void typeAndAccept(QFileDialog *dialog, const QString &typed)
{
    // selectFile() leaves a focused name field alone: type the name instead.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(typed);
    // A file selected in the list (the preselected one, once the folder
    // has loaded) would win over the typed name.
    if (auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
        list->selectionModel()->clear();
    static_cast<QDialog *>(dialog)->accept(); // the file dialog's own checks run
}

} // namespace

DialogDriver::Answer DialogDriver::choose(const QString &path)
{
    return [path](QFileDialog *dialog) {
        dialog->setDirectory(QFileInfo(path).absolutePath());
        typeAndAccept(dialog, QFileInfo(path).fileName());
    };
}

DialogDriver::Answer DialogDriver::typeWholePath(const QString &path)
{
    return [path](QFileDialog *dialog) {
        // Typed, the field has the focus: the dialog then leaves the text as
        // it is rather than putting the name of the file it found there.
        QApplication::setActiveWindow(dialog);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setFocus();
        QVERIFY(name->hasFocus());
        typeAndAccept(dialog, path);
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
    // A box the dialog's own checks raise (a file not found) runs its loop
    // inside the answer, where the timer above does not fire again.
    QTimer boxes;
    connect(&boxes, &QTimer::timeout, this, [this, dialog] {
        QWidget *box = QApplication::activeModalWidget();
        if (box && box != dialog) {
            ++stuck;
            box->close();
        }
    });
    boxes.start(20);
    answer(dialog);
}
