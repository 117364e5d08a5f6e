/*
 * Builds the text viewer window from its generated form and ties it to the shared font option and
 * to the geometry stored under one stem. The constructor first takes the browser's own font into
 * the font option, then restoreSettings swaps in the stored font, if there is one, and restores
 * the geometry. The Font button changes the option and the browser together. Only the Close button
 * writes geometry and font back, and it does so before the window closes.
 */
#include "widgets/textViewer.h"

#include "ui_textViewer.h"

#include "widgets/appearanceOptions.h"
#include "widgets/settingsStore.h"
#include "widgets/windowGeometry.h"

#include <QFontDialog>

namespace {

const QString geometryStem = QStringLiteral("TvGeometry");

} // namespace

textViewer::textViewer(const QString &title, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::textViewer>())
{
    ui->setupUi(this);
    // With this attribute the window frees itself once closed, so callers must not keep the
    // pointer past Close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A font chosen but not stored by an earlier viewer is not carried over.
    textViewerFont = ui->tvText->font();
    ui->tvText->setOpenExternalLinks(true);
    setWindowTitle(title);
    restoreSettings();
    connect(ui->pushButton_closeTextViewer, &QPushButton::released, this, &textViewer::slot_closeClicked);
    connect(ui->pushButton_textFont, &QPushButton::released, this, &textViewer::slot_fontClicked);
}

textViewer::~textViewer() = default;

QTextBrowser *textViewer::browser() const
{
    return ui->tvText;
}

void textViewer::restoreSettings()
{
    const ScopedSettings options(SettingsScope::Options);
    // Without a stored font the option keeps the browser's font from the constructor, and Close
    // will store that font.
    if (options.contains(textViewerFont.key())) {
        textViewerFont.read(options);
        ui->tvText->setFont(textViewerFont);
    }
    restoreWindowGeometry(this, geometryStem);
}

void textViewer::slot_closeClicked()
{
    // Saved before close() because the class has no close handler: closing by the title bar's
    // button stores nothing.
    slot_saveSettings();
    close();
}

void textViewer::slot_saveSettings()
{
    storeWindowGeometry(this, geometryStem);
    ScopedSettings options(SettingsScope::Options);
    textViewerFont.write(options);
}

void textViewer::slot_fontClicked()
{
    bool chosen = false;
    // A cancelled dialog sets chosen to false and leaves both the option and the browser as they
    // were.
    const QFont font = QFontDialog::getFont(&chosen, textViewerFont, nullptr, QString());
    if (!chosen)
        return;
    textViewerFont = font;
    ui->tvText->setFont(font);
}

void scrollTextViewerToTop(textViewer *viewer)
{
    QTextBrowser *text = viewer->browser();
    text->moveCursor(QTextCursor::Start);
    text->ensureCursorVisible();
}
