#pragma once

#include <QObject>

class CatalogueTableView;
class QColor;
class QMenuBar;
class QStyle;
class QTableView;
class QWidget;
class helpMenuStyle;
template <class T>
class Option;

// The Style menu and the font command: skins and style sheets, the file
// table's colours, alternate rows and font. Dialogs open over `window`; the
// table `view` shown by `table` and the window's `menuBar` take the look.
class AppearanceCommands : public QObject
{
    Q_OBJECT

public:
    AppearanceCommands(QWidget *window, CatalogueTableView &table, QTableView *view, QMenuBar *menuBar);

    // Gives the file table its font and grid colour from the appearance options.
    void applyAppearance();
    // Installs the chosen style and the application style sheet.
    void applyStyle();
    // The menu bar has the Help menu's proxy style under the plain skin only:
    // the modern style answers the Help separator's hint itself, and a proxy
    // over the menu bar would draw it in the platform's style.
    void styleMenuBar();

    // Switches to the other skin.
    void toggleSkin();
    // A style sheet file becomes the application style sheet until the next skin switch.
    void pickSkin();
    void pickGridColor();
    void pickFirstRowColor();
    void pickAltRowColor();
    void toggleAltColors();
    void pickFont();

signals:
    // The skin or the alternate rows were switched: the commands' check marks follow.
    void signal_switched();

private:
    void warnIfTransparent(const QColor &colour);
    void pickColor(Option<QColor> &option, const QString &title);

    QWidget *window;
    CatalogueTableView &table;
    QTableView *view;
    QMenuBar *menuBar;
    // Platform styles the modern style hands on to, and the menu bar's proxy style.
    QStyle *vistaStyle = nullptr;
    QStyle *windowsStyle = nullptr;
    helpMenuStyle *menuBarStyle = nullptr;
};
