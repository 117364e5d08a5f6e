/*
 * Declares a menu action whose widget is a box holding two clickable labels, one for the entry's
 * text and one for its pin, with one pixmap for the pinned look and one for the unpinned look.
 * Clicks on either label reach the private slots and leave as signals carrying an entry index.
 * Hover and focus slots and an event filter sit beside two pairs of normal and highlight colours,
 * which setLook applies.
 */
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidgetAction>

class ClickableLabel;
class QMenu;

// One row of a recent-files or recent-directories menu: the path and a pin
// that keeps the entry in the menu.
class PinMenuItem : public QWidgetAction
{
    Q_OBJECT

public:
    PinMenuItem(QMenu *topMenu, int index, bool pinned, const QString &text);
    ~PinMenuItem() override;

    void setPinned(bool pinned);
    bool isPinned() const { return pinnedState; }
    void setText(const QString &text);
    QString text() const;
    int index() const { return entryIndex; }
    QWidget *container() const { return box; }

signals:
    void signal_textClicked(int index);
    void signal_pinClicked(int index);

public slots:
    void slot_hovered();
    void slot_unhovered();
    void slot_focusChanged(bool focused);

private slots:
    void slot_textClicked();
    void slot_pinClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setLook(const QColor &background, const QColor &text);

    QMenu *menu;
    int entryIndex;
    bool pinnedState = false;
    QPixmap pinImage;
    QPixmap unpinImage;
    QWidget *box;
    ClickableLabel *textLabel;
    ClickableLabel *pinLabel;
    QColor normalBackground;
    QColor highlightBackground;
    QColor normalText;
    QColor highlightText;
};
