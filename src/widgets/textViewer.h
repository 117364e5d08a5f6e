#pragma once

#include <QMainWindow>

#include <memory>

class QTextBrowser;

namespace Ui {
class textViewer;
}

// A window-modal window showing one HTML text, deleted when closed. All
// viewers share one font and one stored geometry, which only Close stores.
class textViewer : public QMainWindow
{
    Q_OBJECT

public:
    textViewer(const QString &title, QWidget *parent);
    ~textViewer() override;

    QTextBrowser *browser() const;

private slots:
    void slot_closeClicked();
    void slot_saveSettings();
    void restoreSettings();
    void slot_fontClicked();

private:
    std::unique_ptr<Ui::textViewer> ui;
};

// Moves the viewer's cursor to the start of its text and shows it there.
void scrollTextViewerToTop(textViewer *viewer);
