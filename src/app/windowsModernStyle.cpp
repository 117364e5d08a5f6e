/*
 * Draws a main window, its menus, menu bar, tool bars, dock titles, main-window tab bars and tool
 * boxes with gradients from a colour table, and hands every other element to a delegate style. The
 * delegate is picked again on each call: the Vista or Windows one given at construction, or the
 * base style when that one is gone. polish(QPalette) fills the colour table that the drawing
 * methods index, so it has to run before anything here paints. polish(QWidget) turns on styled
 * backgrounds and hover for the widgets painted here, and unpolish turns them off again. The
 * sizes, metrics and spacings returned below set the room that drawMenuItem, drawToolBar and the
 * tool box drawing count on.
 */
#include "app/windowsModernStyle.h"

#include <QAbstractButton>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolBox>

namespace {

// A tab bar or tab widget of a main window (tabbed docks, a central tab
// widget) with rounded tabs above or below.
bool isMainWindowTabs(const QWidget *widget)
{
    // Only direct children of a QMainWindow count, so a tab widget nested deeper keeps the
    // delegate's look. Tabs on the left or right, and triangular tabs, are also left out.
    if (!widget || !qobject_cast<const QMainWindow *>(widget->parentWidget()))
        return false;
    if (const auto *bar = qobject_cast<const QTabBar *>(widget))
        return bar->shape() == QTabBar::RoundedNorth || bar->shape() == QTabBar::RoundedSouth;
    if (const auto *tabs = qobject_cast<const QTabWidget *>(widget))
        return tabs->tabShape() == QTabWidget::Rounded
               && (tabs->tabPosition() == QTabWidget::North || tabs->tabPosition() == QTabWidget::South);
    return false;
}

// Matches a page of a QToolBox: its parent is the scroll area's viewport, and the viewport's
// parent is a QScrollArea inside the tool box. The widget must not be null, as its parent is read
// first.
bool isToolBoxPage(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    const QWidget *scrollArea = parent ? parent->parentWidget() : nullptr;
    return qobject_cast<const QScrollArea *>(scrollArea) && qobject_cast<const QToolBox *>(scrollArea->parentWidget());
}

// Null for a null widget or one that is not a direct child of a QToolBar; the metrics and drawing
// cases below use this to change only tool-bar buttons.
const QToolBar *toolBarOf(const QWidget *widget)
{
    return widget ? qobject_cast<const QToolBar *>(widget->parentWidget()) : nullptr;
}

// A disabled widget never shows hover, even while the mouse is over it.
bool isHovered(QStyle::State state)
{
    return (state & QStyle::State_MouseOver) && (state & QStyle::State_Enabled);
}

QLinearGradient topToBottom(const QRect &rect, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// Across the bar's thickness: downwards on a horizontal bar, rightwards on a vertical one.
QLinearGradient acrossBar(const QRect &rect, bool horizontalBar)
{
    return horizontalBar ? QLinearGradient(rect.topLeft(), rect.bottomLeft())
                         : QLinearGradient(rect.topLeft(), rect.topRight());
}

// Three stops with the middle colour only at the halfway point, so it blends straight into both
// ends; tool buttons and drop-down arrows use it.
QLinearGradient barGradient(const QRect &rect, bool horizontalBar, const QColor &start, const QColor &middle,
                            const QColor &end)
{
    QLinearGradient gradient = acrossBar(rect, horizontalBar);
    gradient.setColorAt(0, start);
    gradient.setColorAt(0.5, middle);
    gradient.setColorAt(1, end);
    return gradient;
}

// The tool bars' own background: the middle colour held over the middle fifth.
QLinearGradient toolBarGradient(const QRect &rect, bool horizontalBar, const QColor &start, const QColor &middle,
                                const QColor &end)
{
    QLinearGradient gradient = acrossBar(rect, horizontalBar);
    gradient.setColorAt(0, start);
    gradient.setColorAt(0.4, middle);
    gradient.setColorAt(0.6, middle);
    gradient.setColorAt(1, end);
    return gradient;
}

// A missing bar counts as horizontal, so drawing for a plain widget falls back to the downward
// gradient.
bool isHorizontalBar(const QToolBar *bar)
{
    return !bar || bar->orientation() == Qt::Horizontal;
}

} // namespace

// Nothing here fills the colour table; that waits for polish(QPalette).
WindowsModernStyle::WindowsModernStyle(const VisualStyleQueries &visualQueries, DelegateStyles delegates)
    : queries(visualQueries)
    , vistaDelegate(delegates.vista)
    , windowsDelegate(delegates.windows)
{
}

// Asked again on every call, so the loss of a delegate takes effect at the next call.
QStyle *WindowsModernStyle::delegate() const
{
    QStyle *chosen = isWindowsVistaOrLater() ? vistaDelegate.data() : windowsDelegate.data();
    // The delegates go with the main window that made them: the base style stands in.
    return chosen ? chosen : baseStyle();
}

// The delegate polishes the palette first, and the theme and colours are then worked out from its
// result. No other method here refreshes the colour table.
void WindowsModernStyle::polish(QPalette &palette)
{
    delegate()->polish(palette);
    currentTheme = modernThemeFor(queries);
    colour = modernColours(currentTheme, palette);
}

void WindowsModernStyle::polish(QApplication *application)
{
    delegate()->polish(application);
}

void WindowsModernStyle::unpolish(QApplication *application)
{
    delegate()->unpolish(application);
}

void WindowsModernStyle::polish(QWidget *widget)
{
    // A styled background makes the main window, the tool box and its pages paint through
    // PE_Widget, which drawPrimitive hands to drawWidgetBackground.
    if (qobject_cast<QMainWindow *>(widget)) {
        widget->setAttribute(Qt::WA_StyledBackground);
    } else if (qobject_cast<QToolBox *>(widget)) {
        widget->setAttribute(Qt::WA_StyledBackground);
        // Two pixels around the tool box's contents leave its gradient visible at the edges.
        if (widget->layout())
            widget->layout()->setContentsMargins(2, 2, 2, 2);
    } else if (qobject_cast<QAbstractButton *>(widget) && qobject_cast<QToolBox *>(widget->parentWidget())) {
        // Tool box tab buttons get hover events for the hover shading in CE_ToolBoxTabShape, and
        // the PushButton control type lets layoutSpacing tell them from the pages.
        widget->setAttribute(Qt::WA_Hover);
        QSizePolicy policy = widget->sizePolicy();
        policy.setControlType(QSizePolicy::PushButton);
        widget->setSizePolicy(policy);
    } else if (isToolBoxPage(widget)) {
        widget->setAttribute(Qt::WA_StyledBackground);
    } else if (qobject_cast<QTabBar *>(widget) && isMainWindowTabs(widget)) {
        // Main-window tab bars need hover events for the hovered-tab gradient in drawTabShape.
        widget->setAttribute(Qt::WA_Hover);
    }
    // The delegate polishes every widget, after the settings above.
    delegate()->polish(widget);
}

void WindowsModernStyle::unpolish(QWidget *widget)
{
    // Undoes each attribute set in polish(QWidget), chosen by the same tests, before the delegate
    // unpolishes.
    if (qobject_cast<QMainWindow *>(widget) || qobject_cast<QToolBox *>(widget) || isToolBoxPage(widget))
        widget->setAttribute(Qt::WA_StyledBackground, false);
    else if ((qobject_cast<QAbstractButton *>(widget) && qobject_cast<QToolBox *>(widget->parentWidget()))
             || (qobject_cast<QTabBar *>(widget) && isMainWindowTabs(widget)))
        widget->setAttribute(Qt::WA_Hover, false);
    delegate()->unpolish(widget);
}

void WindowsModernStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                       const QWidget *widget) const
{
    const QRect &rect = option->rect;
    // Worked out once for the cases below; PE_PanelButtonTool tests the raw state bits itself.
    const bool hovered = isHovered(option->state);
    const bool pressed = option->state & State_Sunken;
    switch (element) {
    case PE_FrameMenu: {
        painter->save();
        painter->setPen(colour[2]);
        painter->setBrush(Qt::NoBrush);
        // A stroked QRect is one pixel wider and taller than the rect, so adjusted(0, 0, -1, -1)
        // keeps the outline inside the menu.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        if (const auto *menu = qobject_cast<const QMenu *>(widget)) {
            // The open menu joins its menu-bar item.
            if (const auto *bar = qobject_cast<const QMenuBar *>(menu->parentWidget())) {
                // Only the item's width is used: the line runs along the menu's own top edge from
                // x 1 to width minus 2, painting over the outline where the menu meets its item.
                // An item 40 wide gives a line from 1 to 38; an empty geometry draws no join.
                const QRect item = bar->actionGeometry(menu->menuAction());
                if (!item.isEmpty()) {
                    painter->setPen(colour[3]);
                    painter->drawLine(1, 0, item.width() - 2, 0);
                }
            }
        }
        // A floating tool bar is framed as a menu.
        if (const auto *bar = qobject_cast<const QToolBar *>(widget)) {
            const QRect inside = rect.adjusted(1, 1, -1, -1);
            painter->fillRect(inside, toolBarGradient(inside, isHorizontalBar(bar), colour[6], colour[7], colour[8]));
        }
        painter->restore();
        return;
    }
    case PE_FrameTabWidget:
        // Main-window tab widgets get a flat window-coloured pane instead of a frame, and their
        // tab bars no base at all; other tabs go to the delegate.
        if (!isMainWindowTabs(widget))
            break;
        painter->fillRect(rect, option->palette.window());
        return;
    case PE_FrameTabBarBase:
        if (!isMainWindowTabs(widget))
            break;
        return;
    case PE_PanelButtonTool:
        // Dock title buttons are matched by class name; they show a box only while hovered or
        // pressed, and nothing otherwise, never the delegate's panel.
        if (!widget || !widget->inherits("QDockWidgetTitleButton"))
            break;
        if (option->state & (State_MouseOver | State_Sunken)) {
            painter->save();
            painter->setPen(colour[13]);
            painter->setBrush(pressed ? colour[21] : colour[15]);
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        return;
    // Nothing is painted for menu bars and dock resize handles, here or by the delegate.
    case PE_PanelMenuBar:
    case PE_IndicatorDockWidgetResizeHandle:
        return;
    case PE_IndicatorButtonDropDown: {
        const QToolBar *bar = toolBarOf(widget);
        // Outside tool bars the drop-down part draws nothing, not even its arrow.
        if (!bar)
            return;
        if (hovered || pressed) {
            // The frame starts one pixel to the left so it shares its left border with the button
            // part; vertical bars get flat fills, horizontal ones the three-stop gradient.
            const QRect frame = rect.adjusted(-1, 0, -1, -1);
            painter->save();
            painter->setPen(colour[13]);
            if (!isHorizontalBar(bar))
                painter->setBrush(pressed ? colour[22] : colour[16]);
            else if (pressed)
                painter->setBrush(barGradient(frame, true, colour[20], colour[21], colour[22]));
            else
                painter->setBrush(barGradient(frame, true, colour[14], colour[15], colour[16]));
            painter->drawRect(frame);
            painter->restore();
        }
        QStyleOption arrow = *option;
        arrow.rect = rect.adjusted(2, 2, -2, -2);
        // The arrow goes through this style's own drawPrimitive, inset two pixels, and from there
        // to the delegate.
        drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
        return;
    }
    case PE_IndicatorToolBarHandle: {
        const bool rows = option->state & State_Horizontal;
        const int length = rows ? rect.height() : rect.width();
        // Dots run from a fifth to four fifths of the handle's length, five pixels apart and three
        // pixels in from the edge. For a length of 25, i runs 5, 10, 15, 20: four dots. Each is a
        // 2 by 2 square in colour 9 over a square in colour 10 one pixel lower and further right.
        for (int i = length / 5; i <= 4 * (length / 5); i += 5) {
            const QPoint dot = rows ? QPoint(rect.left() + 3, rect.top() + i) : QPoint(rect.left() + i, rect.top() + 3);
            painter->fillRect(QRect(dot + QPoint(1, 1), QSize(2, 2)), colour[10]);
            painter->fillRect(QRect(dot, QSize(2, 2)), colour[9]);
        }
        return;
    }
    case PE_IndicatorToolBarSeparator: {
        painter->save();
        if (option->state & State_Horizontal) {
            // Two adjacent one-pixel lines at the middle, two pixels short of each end: for left
            // 10 and right 15 they fall on 12 and 13; for right 14, on 11 and 12.
            const int first = (rect.left() + rect.right() - 1) / 2;
            const int second = (rect.left() + rect.right() + 1) / 2;
            painter->setPen(colour[11]);
            painter->drawLine(first, rect.top() + 2, first, rect.bottom() - 2);
            painter->setPen(colour[12]);
            painter->drawLine(second, rect.top() + 2, second, rect.bottom() - 2);
        } else {
            const int first = (rect.top() + rect.bottom() - 1) / 2;
            const int second = (rect.top() + rect.bottom() + 1) / 2;
            painter->setPen(colour[11]);
            painter->drawLine(rect.left() + 2, first, rect.right() - 2, first);
            painter->setPen(colour[12]);
            painter->drawLine(rect.left() + 2, second, rect.right() - 2, second);
        }
        painter->restore();
        return;
    }
    case PE_Widget:
        // Only the widgets given a styled background in polish(QWidget) are painted here; others,
        // and a null widget, go to the delegate.
        if (widget && (qobject_cast<const QMainWindow *>(widget) || qobject_cast<const QToolBox *>(widget)
                       || isToolBoxPage(widget))) {
            drawWidgetBackground(option, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    delegate()->drawPrimitive(element, option, painter, widget);
}

void WindowsModernStyle::drawWidgetBackground(const QStyleOption *option, QPainter *painter,
                                              const QWidget *widget) const
{
    QRect rect = option->rect;
    // Every background is a left-to-right gradient; the three kinds differ only in their stops,
    // and past the outer stops the end colours are held.
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    if (qobject_cast<const QMainWindow *>(widget)) {
        // Only a status bar that is a direct child counts: a light line goes along its top, and
        // the gradient area is shortened by its height so the status bar is not covered.
        if (const auto *status = widget->findChild<const QStatusBar *>(QString(), Qt::FindDirectChildrenOnly)) {
            painter->save();
            painter->setPen(option->palette.color(QPalette::Light));
            painter->drawLine(rect.left(), status->y(), rect.right(), status->y());
            painter->restore();
            rect.setBottom(rect.bottom() - status->height());
        }
        // Main window: colour 0 at the left edge blending to colour 1 at 60 percent of the width,
        // held from there to the right edge.
        gradient.setColorAt(0, colour[0]);
        gradient.setColorAt(0.6, colour[1]);
    } else if (qobject_cast<const QToolBox *>(widget)) {
        // Tool box: colour 0 held over the left 40 percent, then blending to colour 1; tool box
        // pages do the same from colour 7 to colour 6.
        gradient.setColorAt(0.4, colour[0]);
        gradient.setColorAt(1, colour[1]);
    } else {
        gradient.setColorAt(0.4, colour[7]);
        gradient.setColorAt(1, colour[6]);
    }
    painter->fillRect(rect, gradient);
}

void WindowsModernStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    const QRect &rect = option->rect;
    switch (element) {
    case CE_TabBarTabShape:
        // Only main-window tab bars with a tab option reach drawTabShape, which relies on that
        // cast.
        if (!isMainWindowTabs(widget) || !qstyleoption_cast<const QStyleOptionTab *>(option))
            break;
        drawTabShape(option, painter);
        return;
    case CE_MenuItem:
        // Every menu item and empty menu area is drawn here, never by the delegate.
        drawMenuItem(option, painter, widget);
        return;
    case CE_MenuEmptyArea:
        painter->fillRect(rect, colour[3]);
        return;
    case CE_MenuBarItem: {
        const bool enabled = option->state & State_Enabled;
        painter->save();
        // A sunken item's outline keeps the rect's full height and so reaches one pixel lower than
        // a selected item's; a disabled item gets no box in either state.
        if ((option->state & State_Sunken) && enabled) {
            painter->setPen(colour[2]);
            painter->setBrush(topToBottom(rect, colour[4], colour[5]));
            painter->drawRect(rect.adjusted(0, 0, -1, 0));
        } else if ((option->state & State_Selected) && enabled) {
            painter->setPen(colour[13]);
            painter->setBrush(topToBottom(rect, colour[14], colour[16]));
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
        // An icon, when present, replaces the text; mnemonics are underlined only when
        // SH_UnderlineShortcut says so.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            const int mnemonic = styleHint(SH_UnderlineShortcut, option, widget) ? Qt::TextShowMnemonic
                                                                                 : Qt::TextHideMnemonic;
            if (!item->icon.isNull()) {
                const int size = pixelMetric(PM_SmallIconSize, option, widget);
                drawItemPixmap(painter, rect, Qt::AlignCenter, item->icon.pixmap(size, QIcon::Normal));
            } else {
                drawItemText(painter, rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip | mnemonic,
                             item->palette, true, item->text, QPalette::ButtonText);
            }
        }
        return;
    }
    case CE_MenuBarEmptyArea:
        return;
    case CE_Splitter:
        // Splitters inside a main window's widget tree are left unpainted; others go to the
        // delegate.
        if (widget && qobject_cast<const QMainWindow *>(widget->window()))
            return;
        break;
    case CE_DockWidgetTitle: {
        painter->fillRect(rect, topToBottom(rect, colour[6], colour[8]));
        if (const auto *dock = qstyleoption_cast<const QStyleOptionDockWidget *>(option)) {
            const QRect titleRect = rect.adjusted(6, 0, -4, 0);
            // Each close or float button takes 16 pixels from the title width before eliding: a
            // 200-pixel rect gives a 190-pixel title area, and with both buttons the text is
            // elided to 158.
            const int width = titleRect.width() - (dock->closable ? 16 : 0) - (dock->floatable ? 16 : 0);
            const QString title = dock->fontMetrics.elidedText(dock->title, Qt::ElideRight, width);
            drawItemText(painter, titleRect, Qt::AlignLeft | Qt::AlignVCenter, dock->palette,
                         dock->state & State_Enabled, title, QPalette::WindowText);
        }
        return;
    }
    case CE_ToolBar:
        drawToolBar(option, painter, widget);
        return;
    case CE_ToolBoxTabShape: {
        // Pressed, hovered and plain tabs each pick a pen and a vertical gradient; the rect
        // shrinks by one so the stroked outline stays inside.
        const QRect tab = rect.adjusted(0, 0, -1, -1);
        painter->save();
        if (option->state & State_Sunken) {
            painter->setPen(colour[23]);
            painter->setBrush(topToBottom(tab, colour[20], colour[22]));
        } else if (isHovered(option->state)) {
            painter->setPen(colour[23]);
            painter->setBrush(topToBottom(tab, colour[14], colour[16]));
        } else {
            painter->setPen(colour[24]);
            painter->setBrush(topToBottom(tab, colour[7], colour[8]));
        }
        painter->drawRect(tab);
        painter->restore();
        return;
    }
    default:
        break;
    }
    delegate()->drawControl(element, option, painter, widget);
}

void WindowsModernStyle::drawTabShape(const QStyleOption *option, QPainter *painter) const
{
    // Called only from drawControl after the tab option cast has been checked, so tab is never
    // null here.
    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    const bool first = tab->position == QStyleOptionTab::Beginning || tab->position == QStyleOptionTab::OnlyOneTab;
    const bool last = tab->position == QStyleOptionTab::End || tab->position == QStyleOptionTab::OnlyOneTab;
    const bool south = tab->shape == QTabBar::RoundedSouth;
    const bool selected = tab->state & State_Selected;
    QRect rect = tab->rect;
    painter->save();
    if (selected) {
        // The selected tab reaches into its neighbours, two pixels left unless first and one right
        // unless last. A north tab grows one pixel down toward the pane; a south tab moves one
        // pixel up.
        rect.adjust(first ? 0 : -2, south ? -1 : 0, last ? -1 : 1, south ? -1 : 1);
    } else if (south) {
        // Unselected tabs stop one pixel short of the selected one on their outer side. Since a
        // stroked rect is one pixel wider and taller than the rect, the clip keeps the outline's
        // right edge but cuts off its line on the pane side.
        rect.adjust(0, -1, last ? -1 : 0, -2);
        painter->setClipRect(rect.adjusted(0, 1, 1, 1));
    } else {
        rect.adjust(0, 1, last ? -1 : 0, 0);
        painter->setClipRect(rect.adjusted(0, 0, 1, 0));
    }
    // From the tab's outer edge to its inner edge.
    QLinearGradient gradient = south ? QLinearGradient(rect.bottomLeft(), rect.topLeft())
                                     : QLinearGradient(rect.topLeft(), rect.bottomLeft());
    if (selected) {
        // The selected tab blends into the window colour at its inner edge, so it merges with the
        // pane.
        gradient.setColorAt(0, colour[14]);
        gradient.setColorAt(1, tab->palette.color(QPalette::Window));
        painter->setPen(colour[23]);
    } else if (isHovered(tab->state)) {
        gradient.setColorAt(0, colour[14]);
        gradient.setColorAt(1, colour[16]);
        painter->setPen(colour[24]);
    } else {
        gradient.setColorAt(0, colour[7]);
        gradient.setColorAt(1, colour[8]);
        painter->setPen(colour[24]);
    }
    painter->setBrush(gradient);
    painter->drawRect(rect);
    painter->restore();
}

void WindowsModernStyle::drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const QRect &rect = option->rect;
    const bool enabled = option->state & State_Enabled;
    const bool selected = option->state & State_Selected;
    painter->save();
    // Unselected items repaint the 25-pixel icon column and the rest of the row, so the column
    // runs unbroken down the menu; a selected enabled item gets a box instead.
    if (selected && enabled) {
        painter->setPen(colour[13]);
        painter->setBrush(colour[14]);
        painter->drawRect(rect.adjusted(1, 0, -3, -1));
    } else {
        const QRect iconColumn(rect.left(), rect.top(), 25, rect.height());
        QLinearGradient gradient(iconColumn.topLeft(), iconColumn.topRight());
        gradient.setColorAt(0, colour[6]);
        gradient.setColorAt(1, colour[8]);
        painter->fillRect(iconColumn, gradient);
        painter->fillRect(rect.adjusted(25, 0, 0, 0), colour[3]);
    }
    painter->restore();

    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // Separators draw only the line, starting 32 pixels in so the icon column stays whole;
        // sizeFromContents makes them 3 pixels high.
        const int y = (rect.top() + rect.bottom()) / 2;
        painter->save();
        painter->setPen(colour[11]);
        painter->drawLine(rect.left() + 32, y, rect.right(), y);
        painter->restore();
        return;
    }

    // The 20-pixel check area sits two pixels in from the left, inside the icon column; a checked
    // enabled item gets a box behind its check or icon.
    QRect checkArea = rect.adjusted(2, 1, -2, -2);
    checkArea.setWidth(20);
    if (item->checked && enabled) {
        painter->save();
        painter->setPen(colour[13]);
        painter->setBrush(selected ? colour[20] : colour[17]);
        painter->drawRect(checkArea);
        painter->restore();
    }
    if (item->icon.isNull()) {
        if (item->checked) {
            QStyleOptionMenuItem check = *item;
            check.rect = checkArea;
            if (!enabled) {
                // A disabled check mark copies the disabled text brush into all three colour
                // groups, so the mark is greyed whichever group the check-mark drawing reads.
                const QBrush disabledText = check.palette.brush(QPalette::Disabled, QPalette::Text);
                for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                    check.palette.setBrush(group, QPalette::Text, disabledText);
            }
            drawPrimitive(PE_IndicatorMenuCheckMark, &check, painter, widget);
        }
    } else {
        const int size = pixelMetric(PM_SmallIconSize, option, widget);
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
        drawItemPixmap(painter, checkArea, Qt::AlignCenter,
                       item->icon.pixmap(size, mode, item->checked ? QIcon::On : QIcon::Off));
    }

    // Text starts 32 pixels in and stops 16 from the right; these 48 pixels are the extra width
    // sizeFromContents adds.
    const QRect textArea = rect.adjusted(32, 1, -16, -1);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip
                      | (styleHint(SH_UnderlineShortcut, option, widget) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
    QPalette palette = item->palette;
    if (!enabled)
        palette.setCurrentColorGroup(QPalette::Disabled);
    QString text = item->text;
    // Text after a tab is the shortcut, drawn right-aligned before the label is cut at the tab;
    // with no tab the whole text is the label.
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        drawItemText(painter, textArea, flags | Qt::AlignRight, palette, enabled, text.mid(tab + 1),
                     QPalette::ButtonText);
        text.truncate(tab);
    }
    drawItemText(painter, textArea, flags | Qt::AlignLeft, palette, enabled, text, QPalette::ButtonText);

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOptionMenuItem arrow = *item;
        // The submenu arrow fills the rightmost 12 pixels, inset 4 from top, bottom and right, and
        // is marked only enabled or not, never hovered.
        arrow.rect = rect.adjusted(0, 4, -4, -4);
        arrow.rect.setLeft(rect.right() - 12);
        arrow.state = enabled ? State_Enabled : State_None;
        drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
}

void WindowsModernStyle::drawToolBar(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qobject_cast<const QToolBar *>(widget);
    // A missing tool bar counts as horizontal and keeps the full rect.
    const bool horizontal = isHorizontalBar(bar);
    QRect rect = option->rect;
    // The painted part ends just after the bar's items.
    if (bar && !bar->childrenRect().isEmpty()) {
        // For a horizontal bar whose last item ends at x 300, the paint stops at 302; a bar with
        // no children keeps the whole rect.
        if (horizontal)
            rect.setRight(bar->childrenRect().right() + 2);
        else
            rect.setBottom(bar->childrenRect().bottom() + 2);
    }
    painter->save();
    // Without the four corner pixels.
    QRegion clip(rect.adjusted(2, 0, -2, 0));
    clip += rect.adjusted(0, 2, 0, -2);
    clip += rect.adjusted(1, 1, -1, -1);
    painter->setClipRegion(clip);
    painter->fillRect(rect, toolBarGradient(rect, horizontal, colour[6], colour[7], colour[8]));
    // The bottom and right edges swap their pens between horizontal and vertical bars, and a point
    // one pixel inside the bottom-right corner joins them.
    painter->setPen(horizontal ? colour[23] : colour[24]);
    painter->drawLine(rect.bottomLeft() + QPoint(2, 0), rect.bottomRight() - QPoint(2, 0));
    painter->setPen(horizontal ? colour[24] : colour[23]);
    painter->drawLine(rect.topRight() + QPoint(0, 2), rect.bottomRight() - QPoint(0, 2));
    painter->setPen(colour[24]);
    painter->drawPoint(rect.bottomRight() - QPoint(1, 1));
    painter->restore();
}

QRect WindowsModernStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    // The delegate's rect is always worked out first and kept for every element not changed below.
    QRect rect = delegate()->subElementRect(element, option, widget);
    switch (element) {
    case SE_TabWidgetTabBar:
    case SE_TabWidgetTabContents:
        // Main-window tab widgets take the tab bar rect from the base style, and its pane rect
        // stands as the contents rect.
        if (isMainWindowTabs(widget))
            rect = baseStyle()->subElementRect(element == SE_TabWidgetTabBar ? SE_TabWidgetTabBar : SE_TabWidgetTabPane,
                                               option, widget);
        break;
    case SE_DockWidgetCloseButton:
    case SE_DockWidgetFloatButton:
        // Dock title buttons move two pixels left.
        rect.translate(-2, 0);
        break;
    default:
        break;
    }
    return rect;
}

void WindowsModernStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                            QPainter *painter, const QWidget *widget) const
{
    // Only tool buttons inside a tool bar are drawn here; other complex controls, and tool buttons
    // elsewhere, go to the delegate.
    if (control == CC_ToolButton && qstyleoption_cast<const QStyleOptionToolButton *>(option) && toolBarOf(widget))
        drawToolButton(option, painter, widget);
    else
        delegate()->drawComplexControl(control, option, painter, widget);
}

void WindowsModernStyle::drawToolButton(const QStyleOptionComplex *option, QPainter *painter,
                                        const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    const bool horizontal = isHorizontalBar(toolBarOf(widget));
    const QRect buttonPart = subControlRect(CC_ToolButton, button, SC_ToolButton, widget);
    const bool optionPressed = button->state & State_Sunken;

    // The option's sunken bit covers both parts, so it is reassigned: pressing the main part sinks
    // the main panel, while pressing the arrow part only shows the main panel hovered.
    State state = button->state & ~State_Sunken;
    if (optionPressed && (button->activeSubControls & SC_ToolButton))
        state |= State_Sunken;
    else if (optionPressed && (button->activeSubControls & SC_ToolButtonMenu))
        state |= State_MouseOver;
    const bool hovered = isHovered(state);
    const bool pressed = state & State_Sunken;
    const bool checked = state & State_On;
    if (hovered || checked || pressed) {
        // first picks a run of three colour entries for the start, middle and end stops: 20 to 22
        // when pressed or hovered and checked, 14 to 16 when only hovered, 17 to 19 when only
        // checked.
        const int first = pressed || (hovered && checked) ? 20 : hovered ? 14 : 17;
        const QRect panel = buttonPart.adjusted(0, 0, -1, -1);
        painter->save();
        painter->setPen(colour[13]);
        painter->setBrush(barGradient(panel, horizontal, colour[first], colour[first + 1], colour[first + 2]));
        painter->drawRect(panel);
        painter->restore();
    }

    QStyleOptionToolButton label = *button;
    // The label is inset by the default frame width inside the button part.
    const int frame = pixelMetric(PM_DefaultFrameWidth, option, widget);
    label.rect = buttonPart.adjusted(frame, frame, -frame, -frame);
    drawControl(CE_ToolButtonLabel, &label, painter, widget);

    if (button->subControls & SC_ToolButtonMenu) {
        QStyleOption menu = *button;
        menu.rect = subControlRect(CC_ToolButton, button, SC_ToolButtonMenu, widget);
        // The arrow part mirrors the main part: a pressed main part shows it hovered and sunken, a
        // pressed arrow part only sunken.
        menu.state = button->state & ~State_Sunken;
        if (optionPressed && (button->activeSubControls & SC_ToolButton))
            menu.state |= State_MouseOver | State_Sunken;
        else if (optionPressed && (button->activeSubControls & SC_ToolButtonMenu))
            menu.state |= State_Sunken;
        drawPrimitive(PE_IndicatorButtonDropDown, &menu, painter, widget);
    } else if (button->features & QStyleOptionToolButton::HasMenu) {
        const int size = pixelMetric(PM_MenuButtonIndicator, option, widget);
        QStyleOption arrow = *button;
        // Without a separate menu part, a small arrow goes near the bottom-right corner: with
        // PM_MenuButtonIndicator at 12, the rect starts 8 pixels left of the right edge and 8
        // above the height, and is 7 by 7.
        arrow.rect = QRect(button->rect.right() - size + 4, button->rect.height() - size + 4, size - 5, size - 5);
        drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    }
}

QRect WindowsModernStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                         SubControl subControl, const QWidget *widget) const
{
    // Forwarded whole, so drawToolButton places its parts exactly where the delegate would.
    return delegate()->subControlRect(control, option, subControl, widget);
}

int WindowsModernStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_MenuButtonIndicator:
        // Also the size drawToolButton uses for its small arrow.
        return 12;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        // Inside tool bars pressed buttons get no shift; metrics tied to a widget kind fall
        // through to the delegate for all other widgets.
        if (toolBarOf(widget))
            return 0;
        break;
    case PM_DockWidgetSeparatorExtent:
        return 4;
    case PM_TabBarBaseOverlap:
        if (isMainWindowTabs(widget))
            return 0;
        break;
    case PM_MenuHMargin:
    case PM_MenuBarPanelWidth:
    case PM_ToolBarItemSpacing:
    case PM_ToolBarItemMargin:
        return 0;
    case PM_MenuVMargin:
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuBarVMargin:
    case PM_MenuBarHMargin:
    case PM_ToolBarFrameWidth:
        return 2;
    case PM_TabBarTabShiftVertical:
        if (const auto *bar = qobject_cast<const QTabBar *>(widget); bar && isMainWindowTabs(bar))
            return bar->shape() == QTabBar::RoundedSouth ? -2 : 2;
        break;
    case PM_ToolBarIconSize:
        return 32;
    case PM_DockWidgetTitleMargin:
        return 3;
    case PM_DockWidgetTitleBarButtonMargin:
        return 4;
    case PM_LayoutVerticalSpacing:
        // -1 for a tool box makes its layout ask layoutSpacing, which spaces the tab buttons and
        // pages.
        if (qobject_cast<const QToolBox *>(widget))
            return -1;
        break;
    default:
        break;
    }
    return delegate()->pixelMetric(metric, option, widget);
}

QSize WindowsModernStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                          const QWidget *widget) const
{
    switch (type) {
    case CT_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // Every separator is 10 by 3; every other item is 22 high and gains the 48 pixels of
            // icon column and margins from drawMenuItem, 12 more when its text holds a
            // tab-separated shortcut.
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                return QSize(10, 3);
            const int extra = item->text.contains(QLatin1Char('\t')) ? 60 : 48;
            return QSize(contentsSize.width() + extra, 22);
        }
        break;
    case CT_MenuBarItem:
        // Menu bar items gain 16 by 6 pixels, the bar loses one pixel of height, and menus keep
        // their contents size.
        return contentsSize + QSize(16, 6);
    case CT_MenuBar:
        return contentsSize - QSize(0, 1);
    case CT_Menu:
        return contentsSize;
    default:
        break;
    }
    return delegate()->sizeFromContents(type, option, contentsSize, widget);
}

int WindowsModernStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                  QStyleHintReturn *returnData) const
{
    switch (hint) {
    // The menu behaviour hints are fixed here, with a sloppy submenu close timeout of 1000
    // milliseconds; all other hints come from the delegate.
    case SH_Menu_MouseTracking:
    case SH_Menu_SloppySubMenus:
    case SH_DrawMenuBarSeparator:
    case SH_Menu_SubMenuResetWhenReenteringParent:
    case SH_Menu_SubMenuDontStartSloppyOnLeave:
        return 1;
    case SH_Menu_SubMenuUniDirection:
    case SH_Menu_SubMenuSloppySelectOtherActions:
        return 0;
    case SH_Menu_SubMenuSloppyCloseTimeout:
        return 1000;
    default:
        return delegate()->styleHint(hint, option, widget, returnData);
    }
}

int WindowsModernStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                                      Qt::Orientation, const QStyleOption *, const QWidget *widget) const
{
    // Any widget other than a tool box gets 6 pixels. In a tool box, a PushButton above a
    // DefaultType item gets 0, a DefaultType item above a PushButton 3, and any other pair 2;
    // polish(QWidget) marks the tab buttons as PushButton for this.
    if (!qobject_cast<const QToolBox *>(widget))
        return 6;
    if (control1 == QSizePolicy::PushButton && control2 == QSizePolicy::DefaultType)
        return 0;
    if (control1 == QSizePolicy::DefaultType && control2 == QSizePolicy::PushButton)
        return 3;
    return 2;
}
