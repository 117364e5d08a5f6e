#pragma once

#include "catalog/sorts/recordComparison.h"

#include <QObject>
#include <QPoint>

#include <array>
#include <memory>

class FileTableModel;
class QAction;
class QFont;
class QModelIndex;
class QSpinBox;
class QTableView;
class balanceColumns;
struct Catalogue;
struct AppSettings;
class CatalogueDocument;

// The main window's file table: one page of the selection at a time, the
// paging and fitting commands, the header's sort clicks and indicator, the
// row height, and the editing of the texts its cells show.
class CatalogueTableView : public QObject
{
    Q_OBJECT

public:
    // The tool bar's paging and fitting commands, enabled by each page shown.
    struct NavigationActions
    {
        QAction *first;
        QAction *previous;
        QAction *next;
        QAction *last;
        QAction *fitWidth;

        std::array<QAction *, 5> all() const { return {first, previous, next, last, fitWidth}; }
    };

    // Shows the selection of `document`'s catalogue in `view` as `settings` lay
    // it out, following what the document says changed; `window` holds the view
    // and is shown with the first headers. Edits and sorts go to the document.
    CatalogueTableView(CatalogueDocument &document, AppSettings &settings, QTableView *view, QWidget *window);
    ~CatalogueTableView() override;

    FileTableModel *model() const { return fileModel; }
    const NavigationActions &navigation() const { return actions; }
    balanceColumns &columnBalancer() const { return *balancer; }
    quint32 displayOffset() const { return offset; }
    // The last sort, shown by the header's indicator.
    const SortProgram &sortProgram() const;

    // The tool bar's row height box, owned by `parent`.
    QSpinBox *createRowHeightBox(QWidget *parent);

    // The headers of the table design in force, and the page shown again when `redisplay`.
    void setHeaders(bool redisplay);
    // The page at the display offset (the first page when `goToStart`), or an empty table.
    void showPage(bool goToStart);
    void showPageFrom(quint32 first);
    // Keeps the columns, and with them their fitted widths, but shows no rows.
    void showNoRows();
    void columnsNeedBalancing();
    // Balanced again once the window has settled after a resize.
    void rebalance();

    void applyGridColor();
    // The font of the cells and of a new header, which takes the font's height.
    void setListFont(const QFont &font);

    // Sorts the selection by `program`; the document's news of it shows it from the start.
    void sortBy(const SortProgram &program);

    void keyToTable(int key, int modifiers);
    void wheelToTable(QPoint position, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::Orientation orientation);
    // Copies a category (from this page) or a comment or extra information (from
    // anywhere before) of the nearest earlier record that has one.
    void copyDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A page was shown: entries `first` to `end` (not included) of the selection.
    void signal_pageShown(quint32 first, quint32 end);
    // There is no catalogue to show.
    void signal_emptied();

private:
    void followDocument();
    void createNavigationActions();
    void connectHeader();
    // The spans of the design's multi-cell fields on the rows the view shows.
    void showSpans();
    void headerClicked(int column);
    void showSortIndicator();
    void rowHeightChanged(int height);
    void cellEdited(const QModelIndex &index, const QString &text);

    CatalogueDocument &document;
    const Catalogue &catalogue;
    AppSettings &settings;
    QTableView *view;
    QWidget *window;
    FileTableModel *fileModel = nullptr;
    std::unique_ptr<balanceColumns> balancer;
    NavigationActions actions{};
    quint32 offset = 0; // position in the selection of the first record shown
    std::array<qint32, 10> headerSortDirection{};
    qint32 firstVisibleRow = 0;
};
