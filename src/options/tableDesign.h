#pragma once

#include "catalog/options/followedValue.h"
#include "catalog/text/fieldTexts.h"
#include "catalog/text/selectionExport.h"

#include <QString>

#include <array>

// One display field's place in the design grid of at most 4 rows by 10 columns.
struct TableDesignField
{
    int row = 0;
    int column = 0;
    int height = 0;
    int width = 0;
    QString name; // header label; never stored
    int alignment = 0;
    bool enabled = false;
};

constexpr int designGridRows = 4;
constexpr int designGridColumns = 10;

// The ten display fields, in field order.
using DesignFields = std::array<TableDesignField, DisplayFieldCount>;

struct DesignCell
{
    int row = -1;
    int column = -1;
    bool matches(int designRow, int tableColumn) const { return row == designRow && column == tableColumn; }
};

bool tableDesignIsValid(const DesignFields &fields);

// A table design with what follows from it: its extent and the first cells
// of the editable fields. The fields' names are the translated header labels.
class TableDesign
{
public:
    // File name, size, timestamp, volume and subdirectory in one row, left-aligned.
    TableDesign();
    // Places and alignments of `fields`, which must be valid; the labels stay.
    TableDesign withPlacesOf(const DesignFields &fields) const;

    const DesignFields &fields() const { return places; }
    const TableDesignField &operator[](int field) const { return places[size_t(field)]; }
    int rows() const { return rowCount; }       // table rows per record, 1..4
    int columns() const { return columnCount; } // table columns, 1..10
    // First cells of the editable fields; (-1, -1) when the field is not shown.
    DesignCell volumeCell() const { return cellOf(VolumeField); }
    DesignCell categoryCell() const { return cellOf(CategoryField); }
    DesignCell commentCell() const { return cellOf(CommentField); }
    DesignCell extraInfoCell() const { return cellOf(ExtraInfoField); }

private:
    DesignCell cellOf(DisplayField field) const;

    DesignFields places;
    int rowCount = 1;
    int columnCount = 1;
};

// The design in force: the file table, its editing and the CSV export read
// it, the table designer sets it, and its followers hear of each change.
class TableDesignSetting : public FollowedValue
{
public:
    const TableDesign &value() const { return design; }
    void set(const TableDesign &next);

private:
    TableDesign design;
};

int justificationToAlignment(int justification);
int alignmentToJustification(int alignment);

// The stored design in the settings' "TableFormat" array, when one is present
// and valid, takes the places of `design`. Returns false when a stored design
// was invalid (and ignored).
bool loadStoredTableDesign(TableDesign &design);

// The columns a CSV export of the design writes: its shown fields in field
// order, whatever their places in the grid.
CsvColumns csvColumns(const TableDesign &design);
