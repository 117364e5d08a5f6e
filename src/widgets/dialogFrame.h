#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>

// What every tool window shares: a dialog-like frame, placement from the
// stored geometry (or centred with an offset), a Close command that remembers
// where the window was, its own keys, and the intents the opener connects to
// the file table's owner: page keys and wheel turns, redisplay.
class DialogFrame : public QMainWindow
{
    Q_OBJECT

public:
    enum class KeyAction { Ignore, Run, Close };

    // What Esc, Return and Enter do in the window itself, and whether page
    // keys and wheel turns go on to the file table.
    struct Keys
    {
        KeyAction escape;
        KeyAction returnKey;
        KeyAction enterKey;
        bool pagingToTable;
    };

    // The query and sort dialogs: Esc closes, paging goes to the file table.
    static constexpr Keys tableDialogKeys(KeyAction returnKey, KeyAction enterKey)
    {
        return {KeyAction::Close, returnKey, enterKey, true};
    }

    DialogFrame(QWidget *parent, const QString &geometryStem, QPoint firstOffset, Keys keys);

signals:
    void signal_keyToTable(int key, int modifiers);
    void signal_wheelToTable(QPoint position, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                             Qt::Orientation orientation);
    void signal_updateDisplay(bool fromFirstPage);

protected slots:
    // The Close button: remembers the geometry, then closes.
    void slot_pushButtonCloseClicked();

protected:
    // Call once the form is built: places the window as stored or centred.
    void restoreFrameGeometry();
    void storeFrameGeometry() const;
    // What Return or Enter run when their action is Run.
    virtual void runRequested() {}

    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString stem;
    QPoint offset;
    Keys frameKeys;
};
