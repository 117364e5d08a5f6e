/*
 * Shows a small progress window for one disk. It draws a picture for the drive kind by filling an
 * SVG template's placeholders every 200 ms and reloading it into a widget that keeps its aspect
 * ratio. Closing it in any way requests the shared stop token. That makes the Stop button,
 * runRequested and the frame's own close all end the walk, while slot_indexIsDone closes it when
 * the walk ends by itself. Key and wheel paging that the frame would send to a table goes to the
 * message log instead.
 */
#include "indexingWindows/indexingDialog.h"

#include "ui_indexingDialog.h"

#include "catalog/store/volumeRecord.h"
#include "catalog/threads/stopToken.h"
#include "indexing/diskIndexer.h"
#include "indexingWindows/messageLogWindow.h"
#include "widgets/qSvgAspect.h"

#include <QFile>
#include <QCloseEvent>
#include <QGridLayout>
#include <QTimerEvent>

namespace {

struct DrivePicture
{
    const char *resource;
    double ratio; // width to height
};

DrivePicture pictureOf(IndexedDriveKind driveKind)
{
    switch (driveKind) {
    case IndexedDriveKind::Fixed:
    case IndexedDriveKind::Ram:
    case IndexedDriveKind::StartDirectory:
        return {":/Animation/DiskAnimation.svg", 62.0 / 43.0};
    case IndexedDriveKind::Removable:
        return {":/Animation/USBkey.svg", 2.575};
    case IndexedDriveKind::Network:
        return {":/Animation/network.svg", 1.0};
    case IndexedDriveKind::Optical:
        return {":/Animation/CDrom.svg", 1.0};
    case IndexedDriveKind::Floppy:
        return {":/Animation/3_5_floppy_diskette.svg", 570.0 / 590.0};
    }
    // A kind not listed gets no resource, so advanceAnimation leaves the window blank.
    return {nullptr, 1.0};
}

// Moves `value` by `step` towards the end it is heading for, turning at either end.
void bounce(int &value, int step, int low, int high, bool &down)
{
    // For example, with value 125, step 5 and high 127 while rising, the value is clamped to 127
    // and the direction turns down.
    if (down) {
        value -= step;
        if (value <= low) {
            value = low;
            down = false;
        }
    } else {
        value += step;
        if (value >= high) {
            value = high;
            down = true;
        }
    }
}

} // namespace

IndexingDialog::IndexingDialog(QWidget *parent, StopToken &stopToken, MessageLogWindow *log,
                               const VolumeRecord &volume, IndexedDriveKind kind)
    : DialogFrame(parent, QStringLiteral("IndexMsgGeometry"), QPoint(200, -200),
                  {KeyAction::Run, KeyAction::Run, KeyAction::Run, true})
    , ui(std::make_unique<Ui::IndexingDialog>())
    , stop(stopToken)
    , driveKind(kind)
{
    ui->setupUi(this);
    ui->label_current_vol->setText(tr("Label = ") + volume.name);
    restoreFrameGeometry();
    connect(ui->pushButton_stop, &QPushButton::clicked, this, &IndexingDialog::slot_pushbuttonStopClicked);
    // The frame's paging intents go to the log instead of a file table.
    connect(this, &DialogFrame::signal_keyToTable, this, &IndexingDialog::signal_keyToMl);
    connect(this, &DialogFrame::signal_wheelToTable, this, &IndexingDialog::signal_wheelToMl);
    // The log may already be gone, in which case paging goes nowhere.
    if (log) {
        connect(this, &IndexingDialog::signal_keyToMl, log, &MessageLogWindow::slot_keyToMl);
        connect(this, &IndexingDialog::signal_wheelToMl, log, &MessageLogWindow::slot_wheelToMl);
    }

    svgWidget = new QSvgAspect(this);
    svgWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The picture fills row 2 across both columns of the grid.
    static_cast<QGridLayout *>(ui->centralwidget->layout())->addWidget(svgWidget, 2, 0, 1, 2);
    const DrivePicture picture = pictureOf(driveKind);
    svgWidget->setAspectRatio(picture.ratio);
    if (picture.resource) {
        QFile file(QLatin1String(picture.resource));
        // A failed open leaves the template empty.
        if (file.open(QIODevice::ReadOnly))
            svgTemplate = QString::fromUtf8(file.readAll());
    }
    animationTimer.start(200, this);
}

IndexingDialog::~IndexingDialog() = default;

// Closed by its frame the walk stops too, with the geometry left as it was
// stored: at once, not when the window is deleted after the walk.
void IndexingDialog::closeEvent(QCloseEvent *event)
{
    // The stop is requested before the base close.
    stop.request();
    DialogFrame::closeEvent(event);
}

void IndexingDialog::slot_indexIsDone()
{
    // Closed by its frame already: where it was is not remembered.
    if (!isVisible())
        return;
    storeFrameGeometry();
    close();
}

// Closing stops the walk.
void IndexingDialog::slot_pushbuttonStopClicked()
{
    // The geometry is stored before close so that closeEvent's stop comes after it.
    storeFrameGeometry();
    close();
}

void IndexingDialog::runRequested()
{
    slot_pushbuttonStopClicked();
}

// Tab leaves this small window for the indexing window rather than cycling through one button.
bool IndexingDialog::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab both bring the parent indexing window forward and report focus as handled.
    parentWidget()->raise();
    parentWidget()->activateWindow();
    return true;
}

void IndexingDialog::timerEvent(QTimerEvent *event)
{
    // Timers other than the animation timer go to the base class.
    if (event->timerId() != animationTimer.timerId()) {
        DialogFrame::timerEvent(event);
        return;
    }
    advanceAnimation();
}

void IndexingDialog::advanceAnimation()
{
    // Without its picture the window stays blank.
    if (svgTemplate.isEmpty())
        return;
    switch (driveKind) {
    case IndexedDriveKind::Removable:
        bounce(ledLevel, 5, 0, 127, bounceDown);
        // The three fields run 255, 128 to 255, and 0 to 254; with ledLevel 0 they are 255, 128
        // and 0.
        filledText = svgTemplate.arg(255).arg(ledLevel + 128).arg(2 * ledLevel);
        break;
    case IndexedDriveKind::Network: {
        // The phase advances on every second tick, which is every 400 ms, and stays in 0 to 2. The
        // five colours keep index phase+2 in range.
        const bool moves = networkTick;
        networkTick = !networkTick;
        if (moves)
            networkPhase = (networkPhase + 1) % 3;
        static const char *const colours[] = {"red", "green", "blue", "red", "green"};
        filledText = svgTemplate.arg(QLatin1String(colours[networkPhase]), QLatin1String(colours[networkPhase + 1]),
                                     QLatin1String(colours[networkPhase + 2]));
        break;
    }
    case IndexedDriveKind::Optical:
        // At 10 degrees per 200 ms tick, the disc turns once every 36 ticks.
        cdAngle = (cdAngle + 10) % 360;
        filledText = svgTemplate.arg(cdAngle);
        break;
    case IndexedDriveKind::Floppy:
        bounce(floppyOffset, 5, 0, 73, bounceDown);
        filledText = svgTemplate.arg(floppyOffset);
        break;
    case IndexedDriveKind::Fixed:
    case IndexedDriveKind::Ram:
    case IndexedDriveKind::StartDirectory:
        // The platter runs 0 to 50 in steps of 10 and repeats every six ticks; the arm swings one
        // step at a time between -6 and 20.
        platterAngle = (platterAngle + 10) % 60;
        bounce(diskArmAngle, 1, -6, 20, bounceDown);
        // arg fills the lowest-numbered placeholder first, so the arm angle goes into the
        // template's first field and the platter angle into its second.
        filledText = svgTemplate.arg(diskArmAngle).arg(platterAngle);
        break;
    }
    svgWidget->load(filledText.toUtf8());
    update();
}
