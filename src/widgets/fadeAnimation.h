#pragma once

#include <QEasingCurve>
#include <QWidget>

#include <memory>

class QMessageBox;
class QPropertyAnimation;

// A note that fades out. Made with new and never kept: it frees itself, with its
// box, once the box has closed. Below one second it is a plain modal note.
class FadeAnimation : public QWidget
{
    Q_OBJECT

public:
    FadeAnimation(const QString &title, const QString &text, int seconds, const QEasingCurve &curve);
    ~FadeAnimation() override;

private slots:
    void slot_fadeFinished();

private:
    // In this order, so the animation is deleted before the box it fades.
    std::unique_ptr<QMessageBox> box;
    std::unique_ptr<QPropertyAnimation> animation;
};
