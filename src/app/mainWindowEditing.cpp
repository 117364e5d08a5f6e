// The main window's own keys: copy-down in the file table and the simple query.

#include "app/mainWindow.h"

#include "app/catalogueTableView.h"
#include "catalog/store/catalogStore.h"

#include <QKeyEvent>

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || catalogueDocument.catalogue().fileRecordCount == 0)
        return;
    switch (event->key()) {
    case Qt::Key_D:
        table->copyDown();
        break;
    case Qt::Key_F:
    case Qt::Key_S:
        QMetaObject::invokeMethod(this, [this] { openSimpleQuery(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}
