#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>

// What the query and sort windows share: a dialog-like frame, placement from
// the stored geometry (or centred with an offset), a Close command that
// remembers where the window was, and the intents the opener connects to the
// file table's owner: page keys and wheel turns, redisplay, sort.
class DialogFrame : public QMainWindow
{
    Q_OBJECT

public:
    // What Return or Enter does in the window itself.
    enum class KeyAction { Ignore, RunQuery, Close };

    DialogFrame(QWidget *parent, const QString &geometryStem, QPoint firstOffset, KeyAction returnKey,
                KeyAction enterKey);

signals:
    void signal_keyToTable(int key, int modifiers);
    void signal_wheelToTable(QPoint position, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                             Qt::Orientation orientation);
    void signal_updateDisplay(bool fromFirstPage);
    void signal_sortNeeded();

protected slots:
    // The Close button: remembers the geometry, then closes.
    void slot_pushButtonCloseClicked();

protected:
    // Call once the form is built: places the window as stored or centred.
    void restoreFrameGeometry();
    // What Return or Enter run when they run the query.
    virtual void queryRequested() {}

    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString stem;
    QPoint offset;
    KeyAction returnAction;
    KeyAction enterAction;
};
