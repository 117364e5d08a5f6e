/*
 * Runs the quick text search: the typed text becomes a pattern through searchPattern, is checked,
 * joins the shared history and is run by the document, whose returned time is shown in the dialog.
 * Show All shows every record instead. The five other buttons only emit a signal naming the query
 * dialog wanted. The hide-placeholders box is bound to the shared switch and written into it
 * before each run.
 */
#include "dialogs/simpleQueryDialog.h"

#include "ui_simpleQueryDialog.h"

#include "catalog/queries/queryProgram.h"
#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "dialogs/queryOptionButtons.h"
#include "dialogs/searchHistory.h"
#include "dialogs/searchStringCheck.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QStringListModel>

SimpleQueryDialog::SimpleQueryDialog(CatalogueDocument &searched, QWidget *parent, FollowedSwitch &hide,
                                     QStringListModel *searchHistory, QCompleter *completer)
    : DialogFrame(parent, QStringLiteral("SimpleQuery"), QPoint(0, 200),
                  tableDialogKeys(KeyAction::Run, KeyAction::Run))
    , document(searched)
    , ui(std::make_unique<Ui::SimpleQueryDialog>())
    , history(searchHistory)
    , hidePlaceholders(hide)
{
    ui->setupUi(this);
    restoreFrameGeometry();
    ui->lineEdit_searchstring->setFocus();
    ui->pushButton_search->setDefault(true);
    ui->radioButton_new_query->setChecked(true);
    hideBoxFollower = followPlaceholderSwitch(ui->checkBox_no_dot_id, hidePlaceholders);
    // Matches the button to the text the field starts with; textChanged keeps it matched from then
    // on.
    ui->pushButton_search->setEnabled(!ui->lineEdit_searchstring->text().isEmpty());
    connect(ui->lineEdit_searchstring, &QLineEdit::textChanged, this, &SimpleQueryDialog::slot_enableQueryButton);
    connect(ui->pushButton_search, &QPushButton::clicked, this, &SimpleQueryDialog::slot_pushButtonSearchClicked);
    connect(ui->pushButton_showall, &QPushButton::clicked, this, &SimpleQueryDialog::slot_pushButtonShowallClicked);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &SimpleQueryDialog::slot_pushButtonCloseClicked);
    ui->lineEdit_searchstring->setCompleter(completer);
    ui->lineEdit_searchstring->setHistoryModel(history);
    const std::pair<QPushButton *, OtherQuery> otherButtons[] = {{ui->pushButton_filetype, OtherQuery::Filetype},
                                                                 {ui->pushButton_special, OtherQuery::Special},
                                                                 {ui->pushButton_archives, OtherQuery::Archives},
                                                                 {ui->pushButton_names, OtherQuery::Names},
                                                                 {ui->pushButton_range, OtherQuery::Range}};
    for (const auto &[button, query] : otherButtons)
        connect(button, &QPushButton::clicked, this, [this, query = query] { emit signal_otherQueryRequested(query); });
}

SimpleQueryDialog::~SimpleQueryDialog() = default;

void SimpleQueryDialog::slot_enableQueryButton(const QString &text)
{
    ui->pushButton_search->setEnabled(!text.isEmpty());
}

// Return and Enter run the query even with the field empty: "**" selects every record.
void SimpleQueryDialog::runRequested()
{
    slot_pushButtonSearchClicked();
}

void SimpleQueryDialog::slot_pushButtonSearchClicked()
{
    // With nothing catalogued the query is dropped without a message.
    if (document.catalogue().volumeCount == 0)
        return;
    const QString typed = ui->lineEdit_searchstring->text();
    // The history keeps the text as typed, while the converted pattern is what is checked and
    // searched.
    const QString pattern = searchPattern(typed);
    if (!searchStringAccepted(this, pattern))
        return;
    // A run takes the box as it stands.
    hidePlaceholders.set(ui->checkBox_no_dot_id->isChecked());
    const int selectionMode = selectionModeCode(ui->radioButton_add_to, ui->radioButton_pick_from,
                                                ui->radioButton_exclude_from);
    const QueryProgram program =
        textSearchProgram(pattern, ui->checkBox_filenames_only->isChecked(), ui->checkBox_ignore_diacritical->isChecked(),
                          selectionMode, hidePlaceholders.isOn());
    // repaint draws the cleared label at once, rather than waiting for the event loop, so the
    // previous time is not shown while the query runs.
    ui->label_debug_time->clear();
    repaint();
    // The text joins the history before the table shows what it found.
    if (history)
        addSearchHistory(*history, typed);
    const double seconds = document.query(program);
    // The time is shown to six significant digits: 0.0123456789 seconds appears as 0.0123457.
    ui->label_debug_time->setText(tr("Query time: %1 seconds").arg(seconds, 0, 'g', 6));
}

void SimpleQueryDialog::slot_pushButtonShowallClicked()
{
    // The box is stored into the switch before the volume check, so it is kept even when there is
    // nothing to show.
    hidePlaceholders.set(ui->checkBox_no_dot_id->isChecked());
    if (document.catalogue().volumeCount == 0)
        return;
    document.showAll(hidePlaceholders.isOn());
    // Focus returns to the field so the next text can be typed at once.
    ui->lineEdit_searchstring->setFocus();
}

void SimpleQueryDialog::closeEvent(QCloseEvent *event)
{
    emit signal_tableFocusWanted();
    event->accept();
}
