#include "app/statusTexts.h"

#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "widgets/elidedLabel.h"

#include <QDir>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <iterator>

StatusTexts::StatusTexts(QStatusBar *bar, const CatalogueDocument &shown, QObject *parent)
    : QObject(parent)
    , document(shown)
    , catalogue(shown.catalogue())
    , statusBar(bar)
{
    // They shorten their texts rather than widen the window.
    stateText = new ElidedLabel;
    databaseNameText = new ElidedLabel;
    databaseCountsText = new ElidedLabel;
    selectionCountsText = new ElidedLabel;
    stateText->setObjectName(QStringLiteral("stateLabel"));
    databaseNameText->setObjectName(QStringLiteral("databaseNameLabel"));
    databaseCountsText->setObjectName(QStringLiteral("databaseCountsLabel"));
    selectionCountsText->setObjectName(QStringLiteral("selectionCountsLabel"));
    // Paths are shown as they are, never read as rich text.
    for (QLabel *label : {stateText, databaseNameText, databaseCountsText, selectionCountsText})
        label->setTextFormat(Qt::PlainText);
    // The catalogue's name takes the width the counts leave, however long the name is.
    QSizePolicy freeWidth(QSizePolicy::Ignored, QSizePolicy::Preferred);
    freeWidth.setHorizontalStretch(1);
    databaseNameText->setSizePolicy(freeWidth);
    bar->insertWidget(0, stateText, 0);
    bar->insertPermanentWidget(1, databaseNameText, 0);
    bar->insertPermanentWidget(2, databaseCountsText, 0);
    bar->insertPermanentWidget(3, selectionCountsText, 0);
}

// The texts of a catalogue of millions of files whole at the status bar's font.
int StatusTexts::widthForLargeCatalogue() const
{
    QLabel *const labels[] = {stateText, databaseNameText, databaseCountsText, selectionCountsText};
    const QString samples[] = {tr("Unsaved changes"), tr("  %L1  ").arg(QString(30, QLatin1Char('x'))),
                               countsStatusText(1'234'567, 12'345, 123),
                               selectionStatusText(1'234'567, 1, 100'000)};
    // The status bar lays out nothing before it is shown: the labels are measured one by one.
    const QStyle *style = statusBar->style();
    const int spacing = std::max(style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing), 0);
    int needed = style->pixelMetric(QStyle::PM_SizeGripSize);
    for (size_t i = 0; i < std::size(labels); ++i) {
        const QString shown = labels[i]->text();
        labels[i]->ensurePolished();
        labels[i]->setText(samples[i]);
        needed += labels[i]->sizeHint().width() + spacing;
        labels[i]->setText(shown);
    }
    return needed;
}

void StatusTexts::showNoDatabaseStatus()
{
    stateText->setText(tr("No database loaded"));
    databaseNameText->setText(tr("Database name"));
    databaseCountsText->setText(tr("Database item count"));
    selectionCountsText->setText(tr("Selected item count"));
}

void StatusTexts::showModifiedState(bool modified)
{
    // Emptying the catalogue clears the flag too, and no catalogue is not "Ready".
    if (catalogue.fileRecordCount == 0)
        showNoDatabaseStatus();
    else
        stateText->setText(modified ? tr("Unsaved changes") : tr("Ready"));
}

void StatusTexts::showDatabaseName()
{
    databaseNameText->setText(tr("  %L1  ").arg(QDir::toNativeSeparators(document.name())));
}

QString StatusTexts::countsStatusText(quint64 files, quint64 directories, quint64 disks) const
{
    // Counts fit an int: no array of the catalogue grows past maxCapacity.
    return tr("  %1, %2, %3  ")
        .arg(tr("%Ln files", nullptr, int(files)), tr("%Ln directories", nullptr, int(directories)),
             tr("%Ln disks", nullptr, int(disks)));
}

QString StatusTexts::selectionStatusText(quint64 selected, quint64 first, quint64 last) const
{
    return tr("  %Ln items selected, %L1-%L2 displayed  ", nullptr, int(selected)).arg(first).arg(last);
}

void StatusTexts::showPageStatus(quint32 first, quint32 end)
{
    showDatabaseName();
    databaseCountsText->setText(
        countsStatusText(catalogue.realFileCount, catalogue.subdirCount - 1, catalogue.volumeCount));
    if (catalogue.selectionCount == 0)
        selectionCountsText->setText(tr("  No items selected  "));
    else
        selectionCountsText->setText(selectionStatusText(catalogue.selectionCount, quint64(first) + 1, end));
    showModifiedState(document.isModified());
}
