#pragma once

#include "widgets/dialogFrame.h"

#include <QModelIndex>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QItemSelectionModel;
class QLabel;
class QSpinBox;
class QTimer;
class VolTableModel;
class balanceColumns;
class raise2;
class CatalogueDocument;
struct Catalogue;

namespace Ui {
class VollistWindow;
}

// The volumes of the catalogue one page at a time: sorted by any column,
// renamed, their placeholder texts edited or copied down, deleted and purged
// of duplicate names, all through `document`. Its font, row height and colours
// are its own. The rows come from `model`, which outlives the window.
class VollistWindow : public DialogFrame
{
    Q_OBJECT

public:
    VollistWindow(CatalogueDocument &document, VolTableModel &model, const QString &toolBarStyleSheet,
                  QWidget *parent);
    ~VollistWindow() override;

    quint32 displayOffset() const { return volDisplayOffset; }
    Ui::VollistWindow *form() const { return ui.get(); }
    QAction *deleteAction() const { return volDeleteAction; }
    QLabel *statusLabel() const { return volStatusLabel; }
    QSpinBox *rowHeightBox() const { return rowHeightSpinBox; }

signals:
    // Sent as the window goes when volumes changed while it was open: the
    // file table is shown again from its first page.
    void signal_volumesChanged();

public slots:
    void slot_resizeTimeout();

private slots:
    void slot_volAltColorsToggled();
    void slot_volEvenColorClicked();
    void slot_volOddColorClicked();
    void slot_volGridColorClicked();
    void slot_matchFileColorClicked();
    void slot_volPickFont();
    void slot_matchFileFontClicked();
    void slot_updateVolDisplay(bool reset);
    void slot_pushButtonFirstClicked();
    void slot_pushButtonLastClicked();
    void slot_pushButtonNextClicked();
    void slot_pushButtonPreviousClicked();
    void slot_rowHeightSpinboxChanged(int height);
    void slot_volRowTracker(int row);
    void slot_closeClicked();
    void slot_volTableClicked(int column);
    void slot_vollistCellEdited(const QModelIndex &index, const QString &text);
    void slot_pushButtonPurgeClicked();
    void slot_deleteVolumeFromContextMenu();
    void slot_pushButtonFitVolWidthClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void restoreVolListSettings();
    void applyVolGridColor();
    void applyVolListFont();
    void buildVolListMenus();
    void buildVolListToolBar(const QString &styleSheet);
    void pickColor(int which, const QString &title);
    void connectEdits();
    void disconnectEdits();
    void renameVolume(quint32 volume, QString text);
    void warnNoVolumeEntry();
    // The record number of the volume's placeholder, where its texts live;
    // warns and gives nothing when it has none.
    std::optional<quint32> editablePlaceholder(quint32 volume);
    void copyDown(int row, int column);

    std::unique_ptr<Ui::VollistWindow> ui;
    CatalogueDocument &document;
    const Catalogue &catalogue;
    VolTableModel *model;
    QItemSelectionModel *selection = nullptr;
    quint32 volDisplayOffset = 0;
    qint32 volTopRow = 0;
    qint32 volContextRow = -1;
    std::array<qint32, 9> volSortDirection{};
    bool volumesChanged = false;
    bool editsConnected = false;
    QLabel *volStatusLabel = nullptr;
    QAction *volDeleteAction = nullptr;
    QTimer *volResizeTimer = nullptr;
    balanceColumns *volBalancer = nullptr;
    QAction *altColorsMenuAction = nullptr;
    raise2 *fontButton = nullptr;
    raise2 *colorButton = nullptr;
    QAction *altColorsButtonAction = nullptr;
    QAction *firstAction = nullptr;
    QAction *previousAction = nullptr;
    QAction *nextAction = nullptr;
    QAction *lastAction = nullptr;
    QSpinBox *rowHeightSpinBox = nullptr;
};

// Removes white space from the end of `text`; all of it when there is nothing else.
void trimTrailingWhitespace(QString &text);
