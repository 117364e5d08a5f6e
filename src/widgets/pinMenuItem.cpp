/*
 * Builds a menu entry from a widget that holds a text label and a pin icon. Clicking the text, or
 * pressing Enter on the entry, hides the menu and reports the entry's fixed index. Clicking the
 * pin, or pressing Space, flips the pin state and reports the index as well. Hovering over the
 * text and keyboard focus on the widget both switch to the palette's highlight colours, which are
 * read once at construction.
 */
#include "widgets/pinMenuItem.h"

#include "widgets/clickableLabel.h"
#include "widgets/focusWatcher.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>

PinMenuItem::PinMenuItem(QMenu *topMenu, int index, bool pinned, const QString &text)
    : QWidgetAction(topMenu)
    , menu(topMenu)
    , entryIndex(index)
    , pinImage(QStringLiteral(":/Images/pin.png"))
    , unpinImage(QStringLiteral(":/Images/unpin.png"))
    , box(new QWidget(topMenu))
    , textLabel(new ClickableLabel(text, box))
    , pinLabel(new ClickableLabel(box))
{
    box->setAutoFillBackground(true);
    // StrongFocus lets the box take keyboard focus, which both the focus highlight and the Space
    // and Enter handling rely on.
    box->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(18, 3, 5, 3);
    // Paths are shown as they are, never read as rich text.
    textLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(textLabel);
    layout->addWidget(pinLabel, 0, Qt::AlignRight);
    // The pin column is capped at the wider of the two images, so swapping them does not change
    // the layout.
    pinLabel->setMaximumWidth(std::max(pinImage.width(), unpinImage.width()));
    setDefaultWidget(box);
    box->installEventFilter(this);
    // The watcher is a child of the box, so it is deleted along with the box.
    auto *watcher = new FocusWatcher(box);
    connect(textLabel, &ClickableLabel::clicked, this, &PinMenuItem::slot_textClicked);
    connect(pinLabel, &ClickableLabel::clicked, this, &PinMenuItem::slot_pinClicked);
    connect(textLabel, &ClickableLabel::labelHovered, this, &PinMenuItem::slot_hovered);
    connect(textLabel, &ClickableLabel::labelUnhovered, this, &PinMenuItem::slot_unhovered);
    connect(watcher, &FocusWatcher::focusChanged, this, &PinMenuItem::slot_focusChanged);
    // The colours are read before any setLook call changes the box's palette, so unhovering
    // returns to the original look.
    const QPalette palette = box->palette();
    normalBackground = palette.color(QPalette::Window);
    highlightBackground = palette.color(QPalette::Highlight);
    normalText = palette.color(QPalette::Text);
    highlightText = palette.color(QPalette::HighlightedText);
    setPinned(pinned);
}

PinMenuItem::~PinMenuItem()
{
    // Hands keyboard focus back to the menu as the entry goes, when a menu is set.
    if (menu)
        menu->setFocus();
}

void PinMenuItem::setPinned(bool pinned)
{
    pinnedState = pinned;
    pinLabel->setPixmap(pinned ? pinImage : unpinImage);
    // The tool tip states the pin state and the keys. Both texts go through tr.
    pinLabel->setToolTip(
        pinned ? tr("<html><head/><body><p>Locked to menu<br><br>Space toggles pin, Enter opens selection</p></body></html>")
               : tr("<html><head/><body><p>Will be removed if menu overflows<br><br>Space toggles pin, Enter opens "
                    "selection</p></body></html>"));
}

void PinMenuItem::setText(const QString &text)
{
    textLabel->setText(text);
}

QString PinMenuItem::text() const
{
    return textLabel->text();
}

void PinMenuItem::setLook(const QColor &background, const QColor &text)
{
    QPalette palette = box->palette();
    // Only the box's Window colour is set, in every colour group. The text colour goes to the
    // label through a style sheet, which takes precedence over its palette.
    palette.setColor(QPalette::All, QPalette::Window, background);
    box->setPalette(palette);
    textLabel->setStyleSheet(
        QStringLiteral("QLabel {color: rgb(%1,%2,%3);}").arg(text.red()).arg(text.green()).arg(text.blue()));
}

void PinMenuItem::slot_hovered()
{
    setLook(highlightBackground, highlightText);
}

void PinMenuItem::slot_unhovered()
{
    setLook(normalBackground, normalText);
}

void PinMenuItem::slot_focusChanged(bool focused)
{
    // Gaining focus looks like hovering and losing it like leaving, so mouse and keyboard share
    // one highlight.
    if (focused)
        slot_hovered();
    else
        slot_unhovered();
}

void PinMenuItem::slot_textClicked()
{
    // The menu is closed before the receiver runs.
    menu->hide();
    emit signal_textClicked(entryIndex);
}

void PinMenuItem::slot_pinClicked()
{
    // The entry flips its own picture and tip first, then reports only its index, not the new
    // state.
    setPinned(!pinnedState);
    emit signal_pinClicked(entryIndex);
}

bool PinMenuItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == box && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Space, Return and Enter count only when none of Shift, Ctrl and Alt is held. Other
        // combinations, and all other keys, go to the normal handling.
        if (!(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            if (key->key() == Qt::Key_Space) {
                slot_pinClicked();
                // Returning true consumes the key, so neither the box nor the menu acts on it
                // again.
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Return or Enter on the focused entry acts like a click on its text.
                slot_textClicked();
                return true;
            }
        }
    }
    return QWidgetAction::eventFilter(watched, event);
}
