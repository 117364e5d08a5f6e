/*
 * Holds the file table's layout: which of the ten display fields are shown, where each sits in a
 * grid of at most four rows by ten columns, and its span and alignment. TableDesign starts with
 * five fields in one row. withPlacesOf takes the places from a field array and recomputes the
 * extent. tableDesignIsValid checks ranges and overlaps. loadStoredTableDesign reads the 1-based
 * stored array, converts it, and applies it only when it is valid. TableDesignSetting holds the
 * design in force and notifies its followers on each set.
 */
#include "options/tableDesign.h"

#include "widgets/settingsStore.h"

#include <QCoreApplication>

namespace {

// The values stored in TableDesignField::alignment; justificationToAlignment maps justifications
// 0, 1 and 2 onto them.
constexpr int alignLeft = 0x81;
constexpr int alignCenter = 0x84;
constexpr int alignRight = 0x82;

QString displayFieldName(int field)
{
    // Indexed by field number, so the order must match DisplayField. The texts are marked for
    // translation here and looked up at run time in the same "MainWindow" context.
    static const char *const labels[DisplayFieldCount] = {
        QT_TRANSLATE_NOOP("MainWindow", "Filename"),     QT_TRANSLATE_NOOP("MainWindow", "Extension"),
        QT_TRANSLATE_NOOP("MainWindow", "Volume"),       QT_TRANSLATE_NOOP("MainWindow", "Subdirectory"),
        QT_TRANSLATE_NOOP("MainWindow", "Archive"),      QT_TRANSLATE_NOOP("MainWindow", "Size"),
        QT_TRANSLATE_NOOP("MainWindow", "Timestamp"),    QT_TRANSLATE_NOOP("MainWindow", "Category"),
        QT_TRANSLATE_NOOP("MainWindow", "Comment"),      QT_TRANSLATE_NOOP("MainWindow", "Extra info"),
    };
    return QCoreApplication::translate("MainWindow", labels[field]);
}

} // namespace

TableDesign::TableDesign()
{
    // Every field gets a 1x1 span, left alignment and its label. Place (0, 0) and hidden come from
    // the member defaults.
    for (int i = 0; i < DisplayFieldCount; ++i) {
        TableDesignField &field = places[size_t(i)];
        field.height = 1;
        field.width = 1;
        field.alignment = alignLeft;
        field.name = displayFieldName(i);
    }
    // The five shown fields fill row 0, columns 0 to 4, so columnCount becomes 5 and rowCount
    // stays 1.
    const DisplayField shown[] = {FilenameField, SizeField, TimestampField, VolumeField, SubdirectoryField};
    for (int column = 0; column < 5; ++column) {
        places[shown[column]].column = column;
        places[shown[column]].enabled = true;
    }
    columnCount = 5;
}

TableDesign TableDesign::withPlacesOf(const DesignFields &fields) const
{
    // Starts from a copy so this design's names survive. Only places, spans, alignment and the
    // shown flag come from fields.
    TableDesign design = *this;
    design.rowCount = 1;
    design.columnCount = 1;
    // The extent counts only enabled fields. A field at row 1 with height 2 makes rowCount 3; with
    // none enabled the extent stays 1x1.
    for (int i = 0; i < DisplayFieldCount; ++i) {
        TableDesignField &field = design.places[size_t(i)];
        const TableDesignField &from = fields[size_t(i)];
        field.row = from.row;
        field.column = from.column;
        field.height = from.height;
        field.width = from.width;
        field.alignment = from.alignment;
        field.enabled = from.enabled;
        if (field.enabled) {
            design.rowCount = std::max(design.rowCount, field.row + field.height);
            design.columnCount = std::max(design.columnCount, field.column + field.width);
        }
    }
    return design;
}

DesignCell TableDesign::cellOf(DisplayField field) const
{
    const TableDesignField &entry = places[field];
    return entry.enabled ? DesignCell{entry.row, entry.column} : DesignCell{};
}

void TableDesignSetting::set(const TableDesign &next)
{
    design = next;
    changed();
}

bool tableDesignIsValid(const DesignFields &fields)
{
    // Counts the claims on each grid cell. A second claim on any cell means two fields overlap.
    // Hidden fields are skipped whatever their numbers.
    int claims[designGridRows][designGridColumns] = {};
    for (const TableDesignField &field : fields) {
        if (!field.enabled)
            continue;
        // Ranges first: stored numbers can be anything, and sums of them overflow.
        if (field.width < 1 || field.height < 1 || field.row < 0 || field.row >= designGridRows || field.column < 0
            || field.column >= designGridColumns || field.width > designGridColumns - field.column
            || field.height > designGridRows - field.row)
            return false;
        // Spans are known to fit here, so the loops stay inside claims. For example, column 8 with
        // width 3 was already rejected, since 3 > 10 - 8.
        for (int i = field.row; i < field.row + field.height; ++i) {
            for (int j = field.column; j < field.column + field.width; ++j) {
                if (++claims[i][j] > 1)
                    return false;
            }
        }
    }
    return true;
}

int justificationToAlignment(int justification)
{
    switch (justification) {
    case 1:
        return alignCenter;
    case 2:
        return alignRight;
    default:
        return alignLeft;
    }
}

int alignmentToJustification(int alignment)
{
    // Only the low four bits are compared, so higher bits of an alignment make no difference.
    // Anything that is neither right nor horizontal centre gives 0, left.
    switch (alignment & 0xF) {
    case Qt::AlignRight:
        return 2;
    case Qt::AlignHCenter:
        return 1;
    default:
        return 0;
    }
}

bool loadStoredTableDesign(TableDesign &design)
{
    ScopedSettings settings(SettingsScope::Application);
    // QSettings numbers array entries from 1, so this key exists only when a tenth entry was
    // written. Without it the design is kept, and that counts as success.
    if (!settings.contains(QStringLiteral("TableFormat/10/enabled")))
        return true;
    // Starts from the current fields, so the names are kept while the read values replace
    // everything else.
    DesignFields stored = design.fields();
    settings.beginReadArray(QStringLiteral("TableFormat"));
    for (int i = 0; i < DisplayFieldCount; ++i) {
        settings.setArrayIndex(i);
        TableDesignField &field = stored[i];
        field.enabled = settings.value(QStringLiteral("enabled"), false).toBool();
        // Stored row and column are 1-based, as the designer's spin boxes show them. A missing
        // value reads 0 and becomes -1, which fails validation when the field is enabled.
        field.row = settings.value(QStringLiteral("row"), 0).toInt() - 1;
        field.column = settings.value(QStringLiteral("column"), 0).toInt() - 1;
        field.height = settings.value(QStringLiteral("height"), 0).toInt();
        field.width = settings.value(QStringLiteral("width"), 0).toInt();
        field.alignment = justificationToAlignment(settings.value(QStringLiteral("justification"), 0).toInt());
    }
    settings.endArray();
    // An invalid stored design leaves design untouched and returns false.
    if (!tableDesignIsValid(stored))
        return false;
    design = design.withPlacesOf(stored);
    return true;
}

CsvColumns csvColumns(const TableDesign &design)
{
    CsvColumns columns;
    // Field order, not grid order: a design that places Size left of Filename still exports
    // Filename first.
    for (int field = 0; field < DisplayFieldCount; ++field) {
        if (design[field].enabled) {
            columns.fields << field;
            columns.labels << design[field].name;
        }
    }
    return columns;
}
