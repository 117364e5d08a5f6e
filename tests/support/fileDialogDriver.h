#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

// What a file dialog looked like when it came up.
struct SeenDialog
{
    QString title;
    QString directory;
    QStringList nameFilters;
    QStringList selectedFiles;
    QString acceptLabel;
    QFileDialog::FileMode fileMode;
    QFileDialog::AcceptMode acceptMode;
    QFileDialog::Options options;
    QFileDialog::ViewMode viewMode;
    Qt::WindowModality modality;
    int minimumWidth;
    QWidget *parent;
};

// Answers every file dialog that comes up, from a short repeating timer. A
// dialog still open on the next tick is rejected, so a test never hangs; a
// write's progress window is left to the write.
class DialogDriver : public QObject
{
public:
    using Answer = std::function<void(QFileDialog *)>;

    explicit DialogDriver(Answer reply = reject);

    static void reject(QFileDialog *dialog) { dialog->reject(); }
    // Goes to the folder of `path` and types its name, as the user would.
    static Answer choose(const QString &path);

    QList<SeenDialog> seen;
    int stuck = 0;

private:
    void poll();

    Answer answer;
    QTimer timer;
    QPointer<QWidget> handled;
};
