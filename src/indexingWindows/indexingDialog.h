#pragma once

#include "widgets/dialogFrame.h"

#include <QBasicTimer>

#include <memory>

enum class IndexedDriveKind;
class StopToken;
class MessageLogWindow;
class QSvgAspect;
struct VolumeRecord;

namespace Ui {
class IndexingDialog;
}

// Shows which disk is being indexed with a moving picture of its kind of drive,
// and stops the walk: by its button, by Esc, Return or Enter, or by closing it.
// Page keys and wheel turns scroll the message log meanwhile.
class IndexingDialog : public DialogFrame
{
    Q_OBJECT

public:
    // `parent`: the indexing window. Closing stops `stop`, the walk's. Without
    // a log (it may have been closed) nothing is forwarded.
    IndexingDialog(QWidget *parent, StopToken &stop, MessageLogWindow *log, const VolumeRecord &volume,
                   IndexedDriveKind driveKind);
    ~IndexingDialog() override;

    Ui::IndexingDialog *form() const { return ui.get(); }
    QSvgAspect *picture() const { return svgWidget; }
    // The picture of the last tick, its place markers filled in.
    QString pictureText() const { return filledText; }
    // One step of the animation, as the timer takes it.
    void advanceAnimation();

signals:
    void signal_keyToMl(int key, int modifiers);
    void signal_wheelToMl(QPoint position, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                          Qt::Orientation orientation);

public slots:
    void slot_indexIsDone();

private slots:
    void slot_pushbuttonStopClicked();

protected:
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // Esc, Return and Enter stop as the button does.
    void runRequested() override;

private:
    std::unique_ptr<Ui::IndexingDialog> ui;
    StopToken &stop;
    QBasicTimer animationTimer;
    int diskArmAngle = -6;
    int cdAngle = 0;
    int platterAngle = 0;
    int ledLevel = 127;
    int floppyOffset = 0;
    int networkPhase = 0;
    bool networkTick = true;
    bool bounceDown = false;
    QSvgAspect *svgWidget = nullptr;
    QString svgTemplate;
    QString filledText;
    IndexedDriveKind driveKind;
};
