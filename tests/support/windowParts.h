/*
 * Looks up the main window's parts for tests. A missing part stops the run with a fatal message,
 * so callers get a reference or pointer they can use without checking. windowPart looks only at
 * the window's direct children and matches by class, taking the first match. namedWidget searches
 * all descendants and matches by both class and object name. The inline accessors below each fix
 * one class or one name.
 */
#pragma once

#include "app/catalogueTableView.h"
#include "app/mainWindow.h"
#include "app/statusTexts.h"
#include "volumes/volTableModel.h"
#include "widgets/volComboModel.h"

#include <QLabel>
#include <QTableView>
#include <QToolBar>

// The main window's parts, found as its children: the objects behind the
// widgets by their class, the widgets by their object names.

template <class T>
T &windowPart(const MainWindow &window)
{
    T *part = window.findChild<T *>(QString(), Qt::FindDirectChildrenOnly);
    // qFatal ends the process, so the dereference below never sees a null pointer.
    if (!part)
        qFatal("The main window has no %s", T::staticMetaObject.className());
    return *part;
}

inline CatalogueTableView &fileTable(const MainWindow &window) { return windowPart<CatalogueTableView>(window); }
inline StatusTexts &statusTexts(const MainWindow &window) { return windowPart<StatusTexts>(window); }
inline VolTableModel &volumeList(const MainWindow &window) { return windowPart<VolTableModel>(window); }
inline VolComboModel &volumePicker(const MainWindow &window) { return windowPart<VolComboModel>(window); }

template <class T>
T *namedWidget(const MainWindow &window, const char *name)
{
    // Unlike windowPart, this search goes through every descendant, since these widgets need not
    // be direct children of the window.
    T *widget = window.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("The main window has no %s named %s", T::staticMetaObject.className(), name);
    return widget;
}

inline QTableView *fileView(const MainWindow &window) { return namedWidget<QTableView>(window, "tableView"); }
inline QToolBar *toolBar(const MainWindow &window) { return namedWidget<QToolBar>(window, "toolBar"); }
inline QLabel *stateLabel(const MainWindow &window) { return namedWidget<QLabel>(window, "stateLabel"); }
inline QLabel *databaseNameLabel(const MainWindow &window) { return namedWidget<QLabel>(window, "databaseNameLabel"); }
inline QLabel *databaseCountsLabel(const MainWindow &window)
{
    return namedWidget<QLabel>(window, "databaseCountsLabel");
}
inline QLabel *selectionCountsLabel(const MainWindow &window)
{
    return namedWidget<QLabel>(window, "selectionCountsLabel");
}
