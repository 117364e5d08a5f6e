/*
 * Shows a non-modal message box whose opacity an animation takes from 1 to 0. When the fade ends
 * or OK is pressed, the box closes. Its finished signal then schedules this object's deletion,
 * which frees the animation and then the box.
 */
#include "widgets/fadeAnimation.h"

#include <QMessageBox>
#include <QPropertyAnimation>

FadeAnimation::FadeAnimation(const QString &title, const QString &text, int seconds, const QEasingCurve &curve)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // With zero or negative seconds, a blocking box appears instead. No box signal will follow, so
    // this object schedules its own deletion.
    if (seconds < 1) {
        QMessageBox::information(nullptr, title, text);
        deleteLater();
        return;
    }

    box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box->setModal(false);
    animation = std::make_unique<QPropertyAnimation>(box.get(), "windowOpacity");
    // For example, 2 seconds becomes a 2000 ms fade.
    animation->setDuration(seconds * 1000);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(curve);
    connect(animation.get(), &QPropertyAnimation::finished, this, &FadeAnimation::slot_fadeFinished);
    connect(box.get(), &QMessageBox::accepted, this, &FadeAnimation::slot_fadeFinished);
    // However the box closes, nobody else holds this note.
    connect(box.get(), &QMessageBox::finished, this, &QObject::deleteLater);
    box->show();
    animation->start();
}

FadeAnimation::~FadeAnimation() = default;

void FadeAnimation::slot_fadeFinished()
{
    box->close();
}
