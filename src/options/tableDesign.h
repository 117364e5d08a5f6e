#pragma once

#include "catalog/fieldTexts.h"
#include "catalog/selectionExport.h"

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

// The ten display fields, in field order.

constexpr int designGridRows = 4;
constexpr int designGridColumns = 10;

using TableDesign = std::array<TableDesignField, DisplayFieldCount>;

struct DesignCell
{
    int row = -1;
    int column = -1;
    bool matches(int designRow, int tableColumn) const { return row == designRow && column == tableColumn; }
};

extern TableDesign tableDesign;
extern int designRows;    // table rows per record, 1..4
extern int designColumns; // table columns, 1..10
// First cells of the editable fields; (-1, -1) when the field is not shown.
extern DesignCell volumeCell;
extern DesignCell categoryCell;
extern DesignCell commentCell;
extern DesignCell extraInfoCell;

void setDefaultTableDesign();
bool tableDesignIsValid(const TableDesign &design);
void updateEditablePositions();
// designRows and designColumns from the shown fields of tableDesign.
void applyDesignExtent();
// Places and alignments of `design` become the table's design (the header
// labels stay), with its extent and editable positions.
void adoptTableDesign(const TableDesign &design);

int justificationToAlignment(int justification);
int alignmentToJustification(int alignment);

// The stored design in the settings' "TableFormat" array, when one is present
// and valid. Returns false when a stored design was invalid (and ignored).
bool loadStoredTableDesign();

// The columns a CSV export of the design writes: its shown fields in field
// order, whatever their places in the grid.
CsvColumns csvColumns(const TableDesign &design);

// The translated header labels of the ten fields, in field order.
void setDisplayFieldNames();
